// Ctrl-C: recorded by the handler, acted on by the program when it is safe,
// so the process never dies in the middle of an adapter command or a file
// write. On Linux Ctrl-C and SIGTERM count; on Windows Ctrl-C, Ctrl-Break
// and closing the console window (or logging off) do.
#pragma once

#include <string>

// Installs the handler for the rest of the process. A second Ctrl-C (or
// SIGTERM) is recorded like the first, unless it comes a second or more
// after the previous one while no file operation has come back since: then
// the program is stuck in a call that does not return, and the process ends
// at once with status 1 after the stuck line, its temporary files removed
// first (stuck_watch.h).
void install_interrupt_handler();

// The line (without its line break) said on standard error when a second
// interrupt ends a stuck process.
void set_stuck_line(const std::string& line);

// How many times Ctrl-C was pressed so far.
int interrupt_count();

// Blocks Ctrl-C for threads started while the guard lives, so the signal is
// always taken by the main thread and never breaks a system call of a job.
// (Windows runs its handler on a thread of its own: nothing to block.)
class InterruptsBlockedForNewThreads {
public:
    InterruptsBlockedForNewThreads();
    ~InterruptsBlockedForNewThreads();
    InterruptsBlockedForNewThreads(const InterruptsBlockedForNewThreads&) = delete;
    InterruptsBlockedForNewThreads& operator=(const InterruptsBlockedForNewThreads&) = delete;

private:
    bool blocked_ = false;
};

// While it lives, a job is running. Windows ends the process as soon as the
// handler of a closing console returns; the handler then waits (a few
// seconds at most, as Windows allows) for the job to stop at its next step
// and the guard to go.
class JobInProgress {
public:
    JobInProgress();
    ~JobInProgress();
    JobInProgress(const JobInProgress&) = delete;
    JobInProgress& operator=(const JobInProgress&) = delete;
};
