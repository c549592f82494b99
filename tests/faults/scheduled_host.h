// The simulated adapter's host with one action scheduled at a chosen moment:
// just before the adapter's operation number `at` (as Counters::operations
// counts them). The sweep uses it for what the adapter's own faults cannot
// time: a Stop, or an erase that stops ending, from a given step of a job on.
#pragma once

#include "host/forwarding_host.h"
#include "sim/sim_adapter.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ScheduledHost : public host::ForwardingHost {
public:
    ScheduledHost(sim::SimHost& inner, sim::Adapter& adapter);

    // Replaces any earlier schedule. Call while no job runs.
    void schedule(long at, std::function<void()> action);
    void clear();

    std::vector<host::Volume> removable_volumes() override;
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset,
                                              std::string* reason) override;
    std::unique_ptr<host::File> open_adapter_file(const std::string& path, uint64_t offset,
                                                  std::string* reason) override;
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             host::WriteFailure* failure) override;
    std::unique_ptr<host::OutputFile> create_output(const std::string& path, bool in_folder,
                                                    const std::string& adapter_root,
                                                    std::string* reason) override;
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override;

    // Runs the action once the adapter has counted `at` operations.
    void tick();

private:
    sim::SimHost& inner_;
    sim::Adapter& adapter_;
    std::mutex mutex_;
    long at_ = -1;
    std::function<void()> action_;
};
