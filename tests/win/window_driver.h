// Drives kestrel.exe from outside, as a person would: the window found by
// its title, buttons by their captions, dialogs and message boxes by their
// titles, the log read with WM_GETTEXT. Every message goes with a time
// limit and every wait has a deadline, so a test never hangs.
#pragma once

#include "host/win32/api.h"

#include <functional>
#include <string>
#include <vector>

// Waits until pred holds, polling; false after timeout_ms.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = 20000);

class WindowProgram {
public:
    // Starts kestrel.exe with args (UTF-8) and env (NAME=VALUE) added to the
    // test's environment.
    WindowProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~WindowProgram();  // ended when still running
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    bool started() const { return process_ != nullptr; }
    // The main window, once it is up; nullptr after the wait.
    HWND window(int timeout_ms = 20000);

    // A child control of the main window by class and caption.
    HWND control(const wchar_t* cls, const std::wstring& caption);
    HWND button(const std::wstring& caption) { return control(L"Button", caption); }
    bool enabled(const std::wstring& caption) { return IsWindowEnabled(button(caption)) != 0; }
    // Posted, so that a button opening a modal dialog does not hold the test.
    void click(const std::wstring& caption);

    // The text on the progress bar (its window text, as a screen reader
    // reads it).
    std::string bar_text();

    // The log control (RichEdit).
    HWND log();
    // The log as WM_GETTEXT gives it, one string per line.
    std::vector<std::string> log_lines();
    std::string log_text();
    // Waits until a log line equals line (or, with contains, holds it).
    bool wait_for_line(const std::string& line, int timeout_ms = 30000, bool contains = false);

    // A visible top-level window of the program other than the main one
    // (a dialog, a message box) with this title; nullptr after the wait.
    HWND dialog(const std::wstring& title, int timeout_ms = 20000);
    // The text of a message box.
    static std::wstring box_text(HWND box);
    // Clicks a dialog's button by its caption, "&" left out ("Yes", "OK").
    static bool press(HWND dialog, const std::wstring& caption);
    // Types name into a file dialog's name field and clicks its OK button.
    static bool choose_file(HWND dialog, const std::wstring& name);
    // Clicks the button, waits for its file dialog with dialog_title and
    // chooses name there; false when the dialog did not come.
    bool choose_after(const std::wstring& button, const std::wstring& dialog_title, const std::wstring& name);
    // The text now in a file dialog's name field.
    static std::wstring file_name_field(HWND dialog);

    // A file dropped on the window from outside: a DROPFILES block written
    // into the program and posted as WM_DROPFILES. False when it cannot be.
    bool drop_file(const std::wstring& path);

    void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    // Sent to the main window with a time limit; its answer, 0 after the limit.
    LRESULT send_message(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    // Sends WM_CLOSE; the exit code once the process ended, -1 after the wait.
    int close_and_wait(int timeout_ms = 30000);
    int wait_exit(int timeout_ms = 30000);
    DWORD pid() const { return pid_; }

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
};

// kestrel.exe of this build, as a Windows path.
std::string kestrel_exe();
// Text of a window with a time limit.
std::wstring window_text(HWND window);
// Sent to any window with a time limit; its answer, 0 after the limit.
LRESULT send_to(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
