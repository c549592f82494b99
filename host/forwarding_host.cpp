/*
 * Passes each call's arguments unchanged to the host given at construction and returns its answer
 * as is, null results, refusals and reasons included. That host is held by reference, so it must
 * outlive this one. Calls it makes on itself run its own methods, so an override in a derived
 * class changes only what callers of the derived object see.
 */
#include "host/forwarding_host.h"

namespace host {

std::vector<Volume> ForwardingHost::removable_volumes()
{
    return base_.removable_volumes();
}

std::unique_ptr<File> ForwardingHost::open_uncached(const std::string& path, uint64_t offset,
                                                    std::string* reason)
{
    return base_.open_uncached(path, offset, reason);
}

std::unique_ptr<File> ForwardingHost::open_adapter_file(const std::string& path, uint64_t offset,
                                                        std::string* reason)
{
    return base_.open_adapter_file(path, offset, reason);
}

long long ForwardingHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                         WriteFailure* failure)
{
    return base_.write_in_place(path, buf, n, failure);
}

// The caller owns the returned file, and its later calls go straight to that object, not through
// this host.
std::unique_ptr<OutputFile> ForwardingHost::create_output(const std::string& path, bool in_folder,
                                                          const std::string& adapter_root,
                                                          std::string* reason)
{
    return base_.create_output(path, in_folder, adapter_root, reason);
}

ClaimResult ForwardingHost::claim_adapter(const std::string& root)
{
    return base_.claim_adapter(root);
}

PathKind ForwardingHost::path_kind(const std::string& path)
{
    return base_.path_kind(path);
}

bool ForwardingHost::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    return base_.file_size(path, size, reason);
}

}  // namespace host
