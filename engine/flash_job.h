// The Flash job: a ROM image file written into a flash cartridge, erased
// first as far as the image needs, programmed in 64 KiB steps, read back
// and compared.
#pragma once

#include "engine/sink.h"

#include <string>

namespace engine {

struct FlashRequest {
    std::string path;  // the ROM image file, as the host's file calls take it
};

// The whole job, with its lines in context "FlashThread". Returns 1 when the
// whole image was written and read back the same, 0 otherwise (also when
// stopped, with no line).
int flash_job(const FlashRequest& request, Sink& sink);

}  // namespace engine
