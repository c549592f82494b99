// A host that hands every call to another host: the base of a host that
// changes a few calls (FixedVolumeHost's one volume, a test's schedule) and
// declares only those.
#pragma once

#include "host/host.h"

namespace host {

class ForwardingHost : public Host {
public:
    explicit ForwardingHost(Host& base) : base_(base) {}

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

protected:
    Host& base() const { return base_; }

private:
    Host& base_;
};

}  // namespace host
