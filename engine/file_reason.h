#pragma once

#include "text/log_line.h"

#include <string>

namespace engine {

// A reason the host layer gave for a failed file operation, for the log:
// the host's own reasons as fixed texts (context "FileReason"), the
// system's text as the system gave it.
Piece file_reason(const std::string& reason);

}  // namespace engine
