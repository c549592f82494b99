// The main window on the Win32 API: the log, the progress bar with Stop
// under it, Info, Dump, Save data, Flash and About on the right, in the
// platform's own controls. It is the window flow's face (window_face.cpp):
// the flow decides what a button, a drop, a job's end, closing and the
// session's end do, and the window shows it and runs one job at a time on
// a thread of its own.
#pragma once

#include "front/window_face.h"
#include "front/window_flow.h"
#include "win/job_runner.h"
#include "win/layout.h"
#include "win/log_view.h"
#include "win/progress_view.h"
#include "win/sector_map_view.h"
#include "win/win32_ui.h"

#include <functional>
#include <string>

namespace win {

class MainWindow : private engine::WindowFace {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Registers the class, makes the window and shows it.
    bool create(int show);
    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    void build();
    void make_fonts();
    void lay_out_controls();
    // The height the sector map and the space above it take from a client
    // area of that size.
    int map_room(Size client) const;
    int button_width() const;
    void press_focused_button();

    // The flow's face (window_face.cpp): the log, the message boxes and
    // task dialogs, the file dialogs and their folders, the buttons, the
    // bar, the job's thread and messages posted to the window itself.
    void append(const engine::Line& line) override;
    void show_end() override;
    bool ask(const engine::Question& question) override;
    std::string choose(engine::Dialog dialog, const std::string& offered) override;
    void remember_folder(engine::Dialog dialog, const std::string& chosen_file) override;
    void set_busy(bool busy, bool stoppable) override;
    void bar_ended(bool ok) override;
    void bar_idle() override;
    bool start(const engine::JobOrder& order) override;
    bool running() const override;
    void request_stop() override;
    void later(std::function<void()> what) override;

    // The Win32 side of the flow's steps (window_jobs.cpp): the Save data
    // button's menu; a drop, served once it is over; a job's end; closing,
    // with Quit now offered once the job has not stopped for a while; the
    // desktop session about to end (WM_QUERYENDSESSION, which is always
    // let through, while Windows shows why it waits) and its end or, when
    // ends is false, its going on (WM_ENDSESSION).
    void save_menu();
    void dropped(HDROP drop);
    void job_ended(int err);
    bool may_close();
    void still_closing();
    void session_ending();
    void session_ended(bool ends);

    HWND window_ = nullptr;
    HWND info_ = nullptr, dump_ = nullptr, save_ = nullptr, flash_ = nullptr, about_ = nullptr,
         stop_ = nullptr;
    LogView log_;
    ProgressView progress_;
    SectorMapView map_;  // under the progress row
    JobRunner* runner_ = nullptr;
    engine::WindowFlow flow_{*this};
    HFONT ui_font_ = nullptr;
    HWND last_focus_ = nullptr;         // the control with the focus when the window was left
    HWND focus_before_busy_ = nullptr;  // the button pressed, turned off while its job runs
    int dpi_ = 96;
    UINT taskbar_created_ = 0;
    static constexpr UINT_PTR stuck_timer = 0x4B43;
    // A step of a working adapter takes a fraction of a second.
    static constexpr UINT stuck_after_ms = 5000;
    bool blocking_session_ = false;  // Windows shows why the session waits
};

}  // namespace win
