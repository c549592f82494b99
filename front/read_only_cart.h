// The line that tells, before any job, that the simulated adapter's
// cartridge file is only read: a file the simulator did not make (a ROM
// image, any other file) is never written, nor one the system will not let
// it write, and what a job writes to the cartridge stays in memory.
#pragma once

#include "text/log_line.h"

#include <string>

namespace engine {

// reason: the system's, for a file the simulator made that cannot be
// written; unused when it did not make the file.
Line read_only_cart_line(const std::string& file, bool made_by_simulator, const std::string& reason);

}  // namespace engine
