/*
 * Puts a tick() in front of each host call overridden here, then passes the call on to the
 * simulated host. Opened files come back wrapped, so that every read ticks as well. A due action
 * therefore runs on the thread that makes the call, before the operation it precedes, and once
 * only.
 */
#include "scheduled_host.h"

namespace {

class ScheduledFile : public host::File {
public:
    ScheduledFile(std::unique_ptr<host::File> inner, ScheduledHost& host)
        : inner_(std::move(inner)), host_(host)
    {
    }
    size_t read(uint8_t* buf, size_t n) override
    {
        host_.tick();
        return inner_->read(buf, n);
    }
    std::string error() const override { return inner_->error(); }
    bool stamp(host::FileStamp* out) const override { return inner_->stamp(out); }

private:
    std::unique_ptr<host::File> inner_;
    // A reference, so the host must outlive the files it has opened.
    ScheduledHost& host_;
};

}  // namespace

ScheduledHost::ScheduledHost(sim::SimHost& inner, sim::Adapter& adapter)
    : ForwardingHost(inner), inner_(inner), adapter_(adapter)
{
}

void ScheduledHost::schedule(long at, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(mutex_);
    at_ = at;
    action_ = std::move(action);
}

void ScheduledHost::clear()
{
    // With no action set, tick() returns at once, whatever the count.
    schedule(-1, nullptr);
}

void ScheduledHost::tick()
{
    std::function<void()> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Not yet due while fewer than at_ operations are counted: with at_ = 5, a count of 4
        // returns and 5 runs it. A count already past at_ runs it too.
        if (!action_ || adapter_.counters().operations < at_)
            return;
        due = std::move(action_);
        // A moved-from std::function may still hold something, so it is emptied explicitly; this
        // is what makes the action run once.
        action_ = nullptr;
    }
    // Called with the lock released, so an action may itself call schedule() or clear() without a
    // deadlock.
    due();
}

std::vector<host::Volume> ScheduledHost::removable_volumes()
{
    tick();
    return inner_.removable_volumes();
}

std::unique_ptr<host::File> ScheduledHost::open_uncached(const std::string& path, uint64_t offset,
                                                         std::string* reason)
{
    tick();
    std::unique_ptr<host::File> f = inner_.open_uncached(path, offset, reason);
    // A failed open stays null, with the inner host's reason, and is not wrapped.
    if (!f)
        return nullptr;
    return std::make_unique<ScheduledFile>(std::move(f), *this);
}

std::unique_ptr<host::File> ScheduledHost::open_adapter_file(const std::string& path, uint64_t offset,
                                                             std::string* reason)
{
    tick();
    std::unique_ptr<host::File> f = inner_.open_adapter_file(path, offset, reason);
    if (!f)
        return nullptr;
    return std::make_unique<ScheduledFile>(std::move(f), *this);
}

long long ScheduledHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                        host::WriteFailure* failure)
{
    tick();
    return inner_.write_in_place(path, buf, n, failure);
}

std::unique_ptr<host::OutputFile> ScheduledHost::create_output(const std::string& path, bool in_folder,
                                                               const std::string& adapter_root,
                                                               std::string* reason)
{
    tick();
    return inner_.create_output(path, in_folder, adapter_root, reason);
}

bool ScheduledHost::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    tick();
    return inner_.file_size(path, size, reason);
}
