#include "cli/interrupt.h"

#include "host/host.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#include "host/win32/api.h"
#else
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

// A second interrupt this long after the first, with no file operation come
// back in between, finds the program stuck (a call into a volume that does
// not answer): it ends the process at once rather than never.
constexpr long long stuck_after_ms = 1000;
std::atomic<long long> first_interrupt_ms{0};
std::atomic<unsigned long> activity_at_first{0};
static_assert(std::atomic<long long>::is_always_lock_free, "the signal handler needs lock-free times");

// The line said on the way out, made before any interrupt can come.
char stuck_text[512] = "kestrel-cli: stopped at once.\n";
std::atomic<size_t> stuck_length{std::strlen(stuck_text)};

long long now_ms()
{
#ifdef _WIN32
    return static_cast<long long>(GetTickCount64());
#else
    // clock_gettime may be called from a signal handler.
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#endif
}

// Counts one interrupt; ends the process when it finds the program stuck.
void count_interrupt()
{
    const int n = interrupts.fetch_add(1, std::memory_order_relaxed) + 1;
    const long long now = now_ms();
    if (n == 1) {
        activity_at_first.store(host::activity_count(), std::memory_order_relaxed);
        first_interrupt_ms.store(now, std::memory_order_relaxed);
        return;
    }
    const long long first = first_interrupt_ms.load(std::memory_order_relaxed);
    if (first == 0 || now - first < stuck_after_ms ||
        host::activity_count() != activity_at_first.load(std::memory_order_relaxed))
        return;
#ifdef _WIN32
    _write(2, stuck_text, static_cast<unsigned>(stuck_length.load()));
#else
    (void)!write(2, stuck_text, stuck_length.load());
#endif
    _exit(1);
}

#ifdef _WIN32
// Signalled while no job runs.
HANDLE no_job = nullptr;
// Windows gives a closing console's handler 5 s before it ends the process.
constexpr DWORD close_wait_ms = 4500;

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        count_interrupt();
    else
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
    const int saved = errno;
    count_interrupt();
    errno = saved;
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

void set_stuck_line(const std::string& line)
{
    const std::string text = line + "\n";
    const size_t n = text.size() < sizeof stuck_text ? text.size() : sizeof stuck_text - 1;
    stuck_length.store(0);
    std::memcpy(stuck_text, text.data(), n);
    stuck_length.store(n);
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
