// The progress of the running job, in one place: the progress bar with its
// percentage written on it, as the Qt window's bar shows it, and the
// taskbar button's progress.
#pragma once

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
    // Range 0 to 1, value 0; no progress on the taskbar.
    void idle();

    // Once the shell says the taskbar button exists (TaskbarButtonCreated).
    void taskbar_ready(HWND window);
    ~ProgressView();

private:
    static LRESULT CALLBACK paint(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void show_value();

    HWND bar_ = nullptr;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    ITaskbarList3* taskbar_ = nullptr;
    int minimum_ = 0, maximum_ = 1, value_ = 0;
    bool running_ = false;
    std::wstring percent_;
};

}  // namespace win
