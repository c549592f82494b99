/*
 * Answers the volume listing from one Volume built in the constructor, without consulting the base
 * host, and passes every other call on with its arguments and result unchanged. The base is held
 * by reference, so it must outlive this object. Construction does not look at the folder, so a
 * missing one shows up only in what the forwarded calls return.
 */
#include "host/fixed_volume_host.h"

namespace host {

// On Windows a root of "E:\" is stored as "E:", so that volume_path gives "E:\CMD.CMD" with a
// single separator.
FixedVolumeHost::FixedVolumeHost(Host& base, const std::string& root, std::string label) : base_(base)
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

std::unique_ptr<File> FixedVolumeHost::open_uncached(const std::string& path, uint64_t offset,
                                                     std::string* reason)
{
    return base_.open_uncached(path, offset, reason);
}

std::unique_ptr<File> FixedVolumeHost::open_adapter_file(const std::string& path, uint64_t offset,
                                                         std::string* reason)
{
    return base_.open_adapter_file(path, offset, reason);
}

long long FixedVolumeHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                          WriteFailure* failure)
{
    return base_.write_in_place(path, buf, n, failure);
}

std::unique_ptr<OutputFile> FixedVolumeHost::create_output(const std::string& path, bool in_folder,
                                                           const std::string& adapter_root,
                                                           std::string* reason)
{
    return base_.create_output(path, in_folder, adapter_root, reason);
}

PathKind FixedVolumeHost::path_kind(const std::string& path)
{
    return base_.path_kind(path);
}

ClaimResult FixedVolumeHost::claim_adapter(const std::string& root)
{
    return base_.claim_adapter(root);
}

bool FixedVolumeHost::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    return base_.file_size(path, size, reason);
}

}  // namespace host
