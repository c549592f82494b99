// Ctrl-C and SIGTERM on Linux: a signal handler that counts, and the job's
// threads kept from taking the signals.
#include "cli/interrupt.h"
#include "cli/interrupt_platform.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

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

}  // namespace

long long interrupt_clock_ms()
{
    // clock_gettime may be called from a signal handler.
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void write_and_end_at_once(const char* text, size_t n)
{
    (void)!write(2, text, n);
    _exit(1);
}

void install_interrupt_handler()
{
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
}

InterruptsBlockedForNewThreads::InterruptsBlockedForNewThreads()
{
    set_blocked(SIG_BLOCK, &blocked_);
}

InterruptsBlockedForNewThreads::~InterruptsBlockedForNewThreads()
{
    if (blocked_)
        set_blocked(SIG_UNBLOCK, nullptr);
}

JobInProgress::JobInProgress() {}

JobInProgress::~JobInProgress() {}
