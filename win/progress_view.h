// The progress of the running job, in one place: the progress bar, drawn
// in the Qt window's colours (the system's in high-contrast mode) with its
// text readable on the filled and the empty part, as the Qt window's bar
// shows it (the running phase, its percentage and the time left, or the
// percentage alone; nothing when idle), and the taskbar button's progress,
// which follows the running phase.
#pragma once

#include "front/phase_bar_text.h"
#include "win/win32_ui.h"

#include <string>

namespace win {

class ProgressView {
public:
    bool create(HWND parent, int id);
    HWND handle() const { return bar_; }
    void set_font(HFONT font) { font_ = font; }

    // A job's progress pair: range 0 to max, value ile, as the Qt window's
    // bar takes them (a value outside the range leaves the value as it was).
    void set(int ile, int max);
    // The job's phases, as they arrive.
    void phase_started(engine::Phase phase, engine::Unit unit, long long total);
    void phase_progress(long long done);
    void phase_finished();
    // Range 0 to 1, value 0, no text; no progress on the taskbar.
    void idle();
    // A job has ended: a successful one leaves the bar full at 100% until
    // the next job, any other the bar idle.
    void ended(bool succeeded);

    // Once the shell says the taskbar button exists (TaskbarButtonCreated).
    void taskbar_ready(HWND window);
    ~ProgressView();

private:
    static LRESULT CALLBACK subclass_proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void paint();
    void refresh_later();
    void show_value();
    void show_text();
    void show_taskbar();
    // The tick runs while a phase does, so the time left moves between steps.
    void follow_tick();

    HWND bar_ = nullptr;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    ITaskbarList3* taskbar_ = nullptr;
    int minimum_ = 0, maximum_ = 1, value_ = 0;
    engine::PhaseBarText phase_;
    bool ticking_ = false;
    bool refresh_posted_ = false;
    bool shows_end_ = false;  // full after a job that worked, until the next
    // What the bar shows; also its window text, for WM_GETTEXT and screen
    // readers.
    std::wstring text_;
};

}  // namespace win
