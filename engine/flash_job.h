// The Flash job: a ROM image file written into a flash cartridge. By
// default only what differs is erased and written (engine/fast_flash.h);
// the whole procedure erases as far as the image needs, programs it in 64
// KiB steps and reads all of it back; either gives a sector that did not
// take its extra tries.
#pragma once

#include "engine/sink.h"

#include <string>

namespace engine {

struct FlashRequest {
    std::string path;   // the ROM image file, as the host's file calls take it
    bool full = false;  // the whole procedure rather than only what differs
};

// The whole job, with its lines in context "FlashThread". Returns 1 when the
// cartridge holds the image, read back the same, 0 otherwise (also when
// stopped, with a line that says what that means for the cartridge).
int flash_job(const FlashRequest& request, Sink& sink);

}  // namespace engine
