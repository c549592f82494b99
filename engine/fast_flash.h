// Writing only what differs: the cartridge compared with the image sector
// by sector; a sector that differs only where it reads erased programmed
// without an erase (its differing blocks), any other that differs erased
// (both chips' at once where both need it) and programmed without its
// erased padding; every sector written read back, with its extra tries
// (engine/read_back.h).
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"

#include <cstdint>

namespace engine {

// The image is in rom_buffer, image_size bytes (1 to 4 MiB), plain; the
// adapter was found and the flash chip accepted. Shows the lines from the
// comparison on, in context "FlashThread"; returns the job's outcome.
JobOutcome fast_flash(uint32_t image_size, Sink& sink);

}  // namespace engine
