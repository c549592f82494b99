// The main window on the Win32 API: the log, the progress bar with Stop
// under it, Info, Dump, Flash and About on the right, in the platform's
// own controls. It runs one job at a time on a thread of its own and
// switches between the idle and busy states as the Qt window does.
#pragma once

#include "front/window_questions.h"
#include "front/window_texts.h"
#include "host/fixed_volume_host.h"
#include "win/job_runner.h"
#include "win/layout.h"
#include "win/log_view.h"
#include "win/progress_view.h"
#include "win/sector_map_view.h"
#include "win/win32_ui.h"

#include <memory>
#include <string>

namespace win {

class MainWindow {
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
    void set_busy(bool busy, bool stoppable);
    void press_focused_button();

    // The buttons (window_jobs.cpp).
    void info();
    void dump();
    void flash();
    // The Save data button's menu, and its two jobs.
    void save_menu();
    void backup_save();
    void restore_save();
    void flash_file(const std::wstring& name);
    void dropped(HDROP drop);
    void flash_dropped(const std::wstring& name);
    // Looked for before a Dump's or a Flash's dialog: without an adapter,
    // the job's lines and its failure, and no dialog (the report looks for
    // it on its own thread).
    bool adapter_attached(JobKind kind);
    // The no-adapter question: the adapter's folder may be chosen, for the
    // session; the job then starts again.
    void offer_adapter_folder(JobKind kind);
    void retry(JobKind kind);
    // The window closing waits for the job: asked whether to quit anyway
    // once it has not ended for a while.
    void still_closing();
    void start(JobKind kind, JobRunner::Job job);
    void job_ended(int err);
    void print_error(int err);
    bool ask(engine::WindowText title, const engine::Line& question, UINT icon);
    bool ask_text(const engine::Line& title, const engine::Line& question, UINT icon);

    // Leaving while a job runs (window_jobs.cpp): whether the window may
    // close now; the desktop session about to end (WM_QUERYENDSESSION,
    // which is always let through); and its end or, when ends is false,
    // its going on (WM_ENDSESSION).
    bool may_close();
    void session_ending();
    void session_ended(bool ends);
    // Whether to stop the running Dump or Flash, asked with what that means.
    bool ask_to_stop();
    bool idle() const;

    HWND window_ = nullptr;
    HWND info_ = nullptr, dump_ = nullptr, save_ = nullptr, flash_ = nullptr, about_ = nullptr,
         stop_ = nullptr;
    LogView log_;
    ProgressView progress_;
    SectorMapView map_;  // under the progress row
    JobRunner* runner_ = nullptr;
    HFONT ui_font_ = nullptr;
    HWND last_focus_ = nullptr;         // the control with the focus when the window was left
    HWND focus_before_busy_ = nullptr;  // the button pressed, turned off while its job runs
    int dpi_ = 96;
    UINT taskbar_created_ = 0;
    bool closing_ = false;  // close once the running job has ended
    static constexpr UINT_PTR stuck_timer = 0x4B43;
    // A step of a working adapter takes a fraction of a second.
    static constexpr UINT stuck_after_ms = 5000;
    std::unique_ptr<host::FixedVolumeHost> chosen_host_;  // the adapter's folder, once chosen
    bool may_choose_adapter_folder_ = true;
    // The file dialog whose folder is remembered once the job worked.
    const wchar_t* pending_dialog_ = nullptr;
    std::wstring pending_file_;
    bool session_ending_ = false;  // a Dump or Flash stopping for the session's end
};

}  // namespace win
