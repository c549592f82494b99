// The line a job ends with, having sent nothing, when another process holds
// its adapter, or when one of the adapter's files cannot be used.
#pragma once

#include "host/host.h"
#include "text/log_line.h"

namespace engine {

Piece adapter_in_use_line(const host::ClaimResult& refused);

}  // namespace engine
