/*
 * Wraps the current host in one that sleeps before touching a path under a removable volume's root
 * and forwards other paths at once. A file opened there is wrapped too, so the open waits once and
 * then each read waits again. apply_sim_latency takes the delay from the environment and installs
 * the wrapper, which keeps a reference to the host it found, so that host must already be
 * installed and must stay alive.
 */
#include "cli/sim_latency.h"

#include "device/host.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class SlowFile : public host::File {
public:
    SlowFile(std::unique_ptr<host::File> file, std::chrono::microseconds delay)
        : file_(std::move(file)), delay_(delay)
    {
    }
    size_t read(uint8_t* buf, size_t n) override
    {
        std::this_thread::sleep_for(delay_);
        return file_->read(buf, n);
    }

private:
    std::unique_ptr<host::File> file_;
    std::chrono::microseconds delay_;
};

class SlowHost : public host::Host {
public:
    SlowHost(host::Host& base, std::chrono::microseconds delay) : base_(base), delay_(delay)
    {
        // The roots are taken once, here: a volume that appears later is not slowed.
        for (const host::Volume& v : base_.removable_volumes())
            roots_.push_back(v.root);
    }

    std::vector<host::Volume> removable_volumes() override { return base_.removable_volumes(); }
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset) override
    {
        if (!on_volume(path))
            return base_.open_uncached(path, offset);
        wait();
        auto file = base_.open_uncached(path, offset);
        // A failed open has waited as well; the null goes back unwrapped, since SlowFile::read
        // uses its file without a check.
        if (!file)
            return nullptr;
        return std::make_unique<SlowFile>(std::move(file), delay_);
    }
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n) override
    {
        wait_on(path);
        return base_.write_in_place(path, buf, n);
    }
    bool rename_replace(const std::string& from, const std::string& to) override
    {
        // The source path alone decides whether a rename waits.
        wait_on(from);
        return base_.rename_replace(from, to);
    }
    bool remove_file(const std::string& path) override
    {
        wait_on(path);
        return base_.remove_file(path);
    }

private:
    // Only the adapter is slow; ROM files on the computer are not.
    bool on_volume(const std::string& path) const
    {
        for (const std::string& root : roots_)
            if (path.compare(0, root.size(), root) == 0)
                return true;
        return false;
    }
    void wait() const { std::this_thread::sleep_for(delay_); }
    void wait_on(const std::string& path) const
    {
        if (on_volume(path))
            wait();
    }

    host::Host& base_;
    std::chrono::microseconds delay_;
    std::vector<std::string> roots_;
};

}  // namespace

void apply_sim_latency(const DeviceOptions& options)
{
    if (!options.simulate)
        return;
    const char* value = std::getenv("KESTREL_SIM_LATENCY_US");
    if (!value)
        return;
    char* end = nullptr;
    const long us = std::strtol(value, &end, 10);
    // The whole value must be a positive decimal number: "1500" gives 1.5 ms for each operation,
    // while "1500us", an empty value, "0" and "-5" leave the host as it was.
    if (end == value || *end != '\0' || us <= 0)
        return;
    // Lives until the process ends, like the host it wraps.
    static SlowHost* slow = new SlowHost(host::current(), std::chrono::microseconds(us));
    host::set_current(slow);
}
