// A host that shows exactly one volume, a folder named by the user, and
// otherwise forwards to another host. The volume carries a label that passes
// the label test, so the identification block alone decides whether the
// folder is the adapter.
#pragma once

#include "host/forwarding_host.h"

namespace host {

class FixedVolumeHost : public ForwardingHost {
public:
    FixedVolumeHost(Host& base, const std::string& root, std::string label = "NGP");

    std::vector<Volume> removable_volumes() override;

private:
    Volume volume_;
};

}  // namespace host
