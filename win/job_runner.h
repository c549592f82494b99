// Runs one job at a time on a thread of its own. The job reports through
// a sink that posts its lines, its progress, its phases and, last, its
// result to the window; Stop only sets the request the job reads between its steps.
#pragma once

#include "engine/sink.h"
#include "win/win32_ui.h"

#include <atomic>
#include <functional>

namespace win {

class JobRunner {
public:
    using Job = std::function<int(engine::Sink&)>;

    explicit JobRunner(HWND window) : window_(window) {}
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // False when a job runs already or no thread can be had.
    bool start(Job job);
    bool running() const { return thread_ != nullptr; }
    void request_stop() { stop_.store(true, std::memory_order_relaxed); }
    // Waits for a running job's end, asking it to stop first when stop is
    // set (once job_end_message has arrived, wait(false) is the thread's
    // end). The job only posts to the window, so it never waits for this
    // thread; what it posted stays queued.
    void wait(bool stop);

private:
    static DWORD WINAPI run(void* self);

    HWND window_;
    HANDLE thread_ = nullptr;
    Job job_;
    std::atomic<bool> stop_{false};
};

}  // namespace win
