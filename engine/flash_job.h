// The Flash job: a ROM image file written into a flash cartridge. By
// default only what differs is erased and written (engine/fast_flash.h);
// the whole procedure erases as far as the image needs, programs it in 64
// KiB steps and reads all of it back; either gives a sector that did not
// take its extra tries.
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"

#include <string>

namespace engine {

struct FlashRequest {
    std::string path;   // the ROM image file, as the host's file calls take it
    bool full = false;  // the whole procedure rather than only what differs
};

// The whole job, with its lines in context "FlashThread". Succeeds when the
// cartridge holds the image, read back the same (a stop is a failure, with
// a line that says what it means for the cartridge). Its phases: comparing
// (unless full), erasing, programming, verifying; the fast procedure ends
// after comparing when the cartridge holds the image already.
JobOutcome flash_job(const FlashRequest& request, Sink& sink);

}  // namespace engine
