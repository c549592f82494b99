#include "host/fixed_volume_host.h"

namespace host {

FixedVolumeHost::FixedVolumeHost(Host& base, const std::string& root, std::string label)
    : ForwardingHost(base)
{
    // The file names are joined on with a separator of their own.
    volume_.root = without_trailing_separators(root);
    volume_.label = std::move(label);
    volume_.named = true;
}

std::vector<Volume> FixedVolumeHost::removable_volumes()
{
    // The list holds a copy, so a caller that changes it leaves volume_ as it was.
    return {volume_};
}

}  // namespace host
