// The line a job ends with, having sent nothing, when another process holds
// its adapter.
#pragma once

#include "host/host.h"
#include "engine/log_line.h"

namespace engine {

Piece adapter_in_use_line(const host::ClaimResult& refused);

}  // namespace engine
