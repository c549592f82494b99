// Ctrl-C, Ctrl-Break and a closing console on Windows: a console handler,
// which Windows runs on a thread of its own.
#include "cli/interrupt.h"
#include "cli/interrupt_platform.h"

#include "host/win32/api.h"

#include <io.h>
#include <stdlib.h>

namespace {

// Signalled while no job runs.
HANDLE no_job = nullptr;
// Windows gives a closing console's handler 5 s before it ends the process.
constexpr DWORD close_wait_ms = 4500;

BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        count_interrupt();
    else
        count_stop_event();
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

}  // namespace

long long interrupt_clock_ms()
{
    return static_cast<long long>(GetTickCount64());
}

void write_and_end_at_once(const char* text, size_t n)
{
    _write(2, text, static_cast<unsigned>(n));
    _exit(1);
}

void install_interrupt_handler()
{
    no_job = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

// Windows runs its handler on a thread of its own: nothing to block.
InterruptsBlockedForNewThreads::InterruptsBlockedForNewThreads() {}

InterruptsBlockedForNewThreads::~InterruptsBlockedForNewThreads() {}

JobInProgress::JobInProgress()
{
    if (no_job)
        ResetEvent(no_job);
}

JobInProgress::~JobInProgress()
{
    if (no_job)
        SetEvent(no_job);
}
