// An exclusive lock on one existing file (on Linux also a folder), taken
// without waiting and released by the platform however the holder ends:
// the lock a claim holds on a volume root or a virtual cartridge file.
#pragma once

#include "host/host.h"

#include <string>

namespace host {

// Locks path for this process (claims within the process share the lock,
// see claim_registry.h). The file is only opened for reading, so a
// read-only file can be locked. Refused when another process holds it, with
// that process's id where the platform tells it. A path that cannot be
// opened, or a filesystem that cannot lock, gives an unlocked claim: the
// job then fails or goes on as it would without locking, never with a
// refusal that blames another job.
ClaimResult lock_file(const std::string& path);

}  // namespace host
