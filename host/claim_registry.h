// Claims within one process. The platform locks belong to an open file or
// a handle, not to the process: a second lock of the same adapter taken by
// the same process would refuse its own holder. So each process holds at
// most one lock per adapter, and every claim of that adapter shares it.
#pragma once

#include "host/host.h"

#include <functional>
#include <string>

namespace host {

// A share of the lock this process holds under key, or, when it holds none,
// whatever take() gives: a held claim (then kept under key until its last
// share is gone) or a refusal, handed back as it is. key names the locked
// object (a file's identity, a mutex name); take() runs at most once.
ClaimResult claim_once(const std::string& key, const std::function<ClaimResult()>& take);

}  // namespace host
