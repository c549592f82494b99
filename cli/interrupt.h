// Ctrl-C: recorded by the signal handler, acted on by the program when it
// is safe, so the process never dies in the middle of an adapter command or
// a file write.
#pragma once

// Installs the handler for the rest of the process (a second Ctrl-C is
// recorded like the first).
void install_interrupt_handler();

// How many times Ctrl-C was pressed so far.
int interrupt_count();

// Blocks Ctrl-C for threads started while the guard lives, so the signal is
// always taken by the main thread and never breaks a system call of a job.
class InterruptsBlockedForNewThreads {
public:
    InterruptsBlockedForNewThreads();
    ~InterruptsBlockedForNewThreads();
    InterruptsBlockedForNewThreads(const InterruptsBlockedForNewThreads&) = delete;
    InterruptsBlockedForNewThreads& operator=(const InterruptsBlockedForNewThreads&) = delete;

private:
    bool blocked_ = false;
};
