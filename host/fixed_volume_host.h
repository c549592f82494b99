// A host that shows exactly one volume, a folder named by the user, and
// otherwise forwards to another host. The volume carries a label that passes
// the label test, so the identification block alone decides whether the
// folder is the adapter.
#pragma once

#include "host/host.h"

namespace host {

class FixedVolumeHost : public Host {
public:
    FixedVolumeHost(Host& base, const std::string& root, std::string label = "NGP");

    std::vector<Volume> removable_volumes() override;
    std::unique_ptr<File> open_uncached(const std::string& path, uint64_t offset,
                                        std::string* reason) override;
    std::unique_ptr<File> open_adapter_file(const std::string& path, uint64_t offset,
                                            std::string* reason) override;
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             WriteFailure* failure) override;
    std::unique_ptr<OutputFile> create_output(const std::string& path, bool in_folder,
                                              const std::string& adapter_root, std::string* reason) override;
    ClaimResult claim_adapter(const std::string& root) override;
    PathKind path_kind(const std::string& path) override;
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override;

private:
    Host& base_;
    Volume volume_;
};

}  // namespace host
