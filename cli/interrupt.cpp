#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include "host/win32_api.h"
#else
#include <pthread.h>
#endif

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

#ifdef _WIN32
// Signalled while no job runs.
HANDLE no_job = nullptr;
// Windows gives a closing console's handler 5 s before it ends the process.
constexpr DWORD close_wait_ms = 4500;

BOOL WINAPI on_console_event(DWORD event)
{
    interrupts.fetch_add(1, std::memory_order_relaxed);
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return TRUE;
    default:
        // The window closes, the user logs off or the system shuts down:
        // the process ends when this returns.
        if (no_job)
            WaitForSingleObject(no_job, close_wait_ms);
        return TRUE;
    }
}
#else
extern "C" void on_interrupt(int)
{
    interrupts.fetch_add(1, std::memory_order_relaxed);
}

void set_blocked(int how, bool* done)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    const bool ok = pthread_sigmask(how, &set, nullptr) == 0;
    if (done)
        *done = ok;
}
#endif

}  // namespace

void install_interrupt_handler()
{
#ifdef _WIN32
    no_job = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // A polite kill (timeout(1), a closing terminal session manager) stops
    // the job the same way instead of cutting a command write in half.
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away (kestrel-cli ... | head) must not kill the
    // process in the middle of a job; the lost output is all that happens.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int interrupt_count()
{
    return interrupts.load(std::memory_order_relaxed);
}

InterruptsBlockedForNewThreads::InterruptsBlockedForNewThreads()
{
#ifndef _WIN32
    set_blocked(SIG_BLOCK, &blocked_);
#endif
}

InterruptsBlockedForNewThreads::~InterruptsBlockedForNewThreads()
{
#ifndef _WIN32
    if (blocked_)
        set_blocked(SIG_UNBLOCK, nullptr);
#endif
}

JobInProgress::JobInProgress()
{
#ifdef _WIN32
    if (no_job)
        ResetEvent(no_job);
#endif
}

JobInProgress::~JobInProgress()
{
#ifdef _WIN32
    if (no_job)
        SetEvent(no_job);
#endif
}
