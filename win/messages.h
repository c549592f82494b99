// The messages a job's thread posts to the window (PostMessageW only, so
// the thread never waits for the window and the window may wait for it).
#pragma once

#include "win/win32_ui.h"

namespace win {

enum : UINT {
    // lParam: an engine::Line* the window takes over.
    job_line_message = WM_APP + 1,
    // wParam: ile, lParam: max.
    job_progress_message,
    // wParam: the engine::Phase (low word) and engine::Unit (high word),
    // lParam: the phase's total.
    job_phase_started_message,
    // lParam: the running phase's units done.
    job_phase_progress_message,
    job_phase_finished_message,
    // wParam: the job's result. Always the job's last message.
    job_end_message,
    // Posted by the progress view to its bar: show what has arrived.
    bar_refresh_message,
    // lParam: a std::function<void()>* the window takes over and runs;
    // posted to itself, to run a step of the window flow once the current
    // question or drop is over (WindowFace::later).
    run_later_message,
    // wParam: the chip (low word) and the engine::SectorEvent (high word),
    // lParam: the sector's start within the chip (low 32 bits) and its size
    // (high 32 bits).
    job_sector_message,
};

}  // namespace win
