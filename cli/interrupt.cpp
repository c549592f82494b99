#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

extern "C" void on_interrupt(int)
{
#ifdef _WIN32
    // The C runtime resets the handler before each call.
    std::signal(SIGINT, on_interrupt);
#endif
    interrupts.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void install_interrupt_handler()
{
#ifdef _WIN32
    std::signal(SIGINT, on_interrupt);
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
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    blocked_ = pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
#endif
}

InterruptsBlockedForNewThreads::~InterruptsBlockedForNewThreads()
{
#ifndef _WIN32
    if (!blocked_)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
#endif
}
