/*
 * Runs a job on a worker thread and turns its sink calls into messages to the window. The job's
 * result is posted last, after all it reported. Stop requests travel the other way through an
 * atomic flag the job polls. The thread handle stays set after the job returns, so wait must be
 * called before the next start can succeed.
 */
#include "win/job_runner.h"

#include "win/messages.h"

#include <memory>

namespace win {

namespace {

// A full message queue (10,000 messages) only delays a line: the window
// is draining it. A window that is gone takes nothing more.
bool post(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // 1000 tries 5 ms apart give the window roughly five seconds; after that the message is
    // dropped.
    for (int tries = 0; tries < 1000; ++tries) {
        if (PostMessageW(window, message, wparam, lparam))
            return true;
        if (!IsWindow(window))
            return false;
        Sleep(5);
    }
    return false;
}

class PostingSink : public engine::Sink {
public:
    PostingSink(HWND window, const std::atomic<bool>& stop) : window_(window), stop_(stop) {}

    void show(const engine::Line& line) override
    {
        // The caller's line may be gone before the window reads the message, so a copy travels.
        // Once posted it belongs to the receiver, which must delete it; if posting fails, the
        // unique_ptr does.
        auto copy = std::make_unique<engine::Line>(line);
        if (post(window_, job_line_message, 0, reinterpret_cast<LPARAM>(copy.get())))
            copy.release();
    }
    // A phase's counts travel in LPARAM whole.
    static_assert(sizeof(LPARAM) >= sizeof(long long), "a 64-bit build");
    void phase_started(engine::Phase phase, engine::Unit unit, long long total) override
    {
        post(window_, job_phase_started_message,
             MAKEWPARAM(static_cast<WORD>(phase), static_cast<WORD>(unit)), static_cast<LPARAM>(total));
    }
    void phase_progress(long long done) override
    {
        post(window_, job_phase_progress_message, 0, static_cast<LPARAM>(done));
    }
    void phase_finished() override { post(window_, job_phase_finished_message, 0, 0); }
    void progress(int ile, int max) override
    {
        // Going through unsigned keeps a negative value from filling the upper half of WPARAM: -1
        // travels as 0xFFFFFFFF.
        post(window_, job_progress_message, static_cast<WPARAM>(static_cast<unsigned>(ile)),
             static_cast<LPARAM>(max));
    }
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event) override
    {
        // Size goes in the upper 32 bits, start in the lower: size 0x10000 at 0x200000 gives
        // 0x0001000000200000.
        post(window_, job_sector_message, MAKEWPARAM(static_cast<WORD>(chip), static_cast<WORD>(event)),
             static_cast<LPARAM>((static_cast<unsigned long long>(size) << 32) | start));
    }
    bool stop_requested() override { return stop_.load(std::memory_order_relaxed); }

private:
    HWND window_;
    const std::atomic<bool>& stop_;
};

}  // namespace

JobRunner::~JobRunner()
{
    // The thread uses this object's members, so it must have ended before they go.
    wait(true);
}

bool JobRunner::start(Job job)
{
    if (thread_)
        return false;
    job_ = std::move(job);
    // Cleared before the thread exists, so an old request cannot stop the new job and a new one is
    // not lost.
    stop_.store(false, std::memory_order_relaxed);
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    return thread_ != nullptr;
}

DWORD WINAPI JobRunner::run(void* data)
{
    auto* self = static_cast<JobRunner*>(data);
    PostingSink sink(self->window_, self->stop_);
    const int result = self->job_(sink);
    post(self->window_, job_end_message, static_cast<WPARAM>(static_cast<unsigned>(result)), 0);
    return 0;
}

void JobRunner::wait(bool stop)
{
    if (!thread_)
        return;
    if (stop)
        request_stop();
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    // Frees whatever the job captured, only now that its thread has ended.
    job_ = nullptr;
}

}  // namespace win
