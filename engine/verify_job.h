// The verify job: the cartridge compared with a ROM image file, nothing
// written into it.
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"

#include <string>

namespace engine {

struct VerifyRequest {
    std::string path;  // the ROM image file, as the host's file calls take it
};

// Shows what it compares and where the cartridge first differs (context
// "Cli", with the Flash job's lines where they are the same). Succeeds when
// the cartridge holds the file's bytes; fails at a difference, a read that
// failed, no adapter, a file that cannot be used, or a stop. Its one phase
// is comparing (bytes).
JobOutcome verify_job(const VerifyRequest& request, Sink& sink);

}  // namespace engine
