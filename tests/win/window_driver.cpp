/*
 * Starts a child process and works its windows from the test's process through window messages.
 * The constructor keeps the process handle and id; window() finds the main window by that id and
 * stores its handle, which the other methods reach through window(). Finding goes through the
 * enumeration callbacks, which fill a search struct passed as the LPARAM, and wait_until repeats a
 * lookup until it succeeds or time runs out. Reads are sent with a time limit, while clicks and
 * closes are posted, so a modal dialog they open cannot block the caller. The destructor ends a
 * process that is still running.
 */
#include "window_driver.h"

#include "host/win32/text.h"
#include "support/win32_child.h"

// DROPFILES
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <cwchar>
#include <thread>

namespace {

// Applies to each message, not to a whole call: window_text sends two, so it can take up to about
// ten seconds.
constexpr UINT message_time_limit_ms = 5000;

// Returns 0 both for a timeout and for a genuine answer of 0, so callers cannot tell the two
// apart. SMTO_ABORTIFHUNG gives up early on a window the system already counts as hung.
LRESULT send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, message_time_limit_ms,
                             &result))
        return 0;
    return static_cast<LRESULT>(result);
}

std::wstring without_ampersands(std::wstring text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&')
            out += c;
    return out;
}

// Input and result of one EnumWindows pass; a null skip excludes no window, and found stays null
// when nothing matches.
struct Search {
    DWORD pid;
    HWND skip;
    std::wstring title;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first match wins. The process id is compared
// first, so the title is never requested from another program's window, which might be slow to
// answer.
BOOL CALLBACK find_top_level(HWND window, LPARAM data)
{
    auto* s = reinterpret_cast<Search*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != s->pid || window == s->skip || !IsWindowVisible(window) || window_text(window) != s->title)
        return TRUE;
    s->found = window;
    return FALSE;
}

struct ChildSearch {
    std::wstring cls;
    std::wstring caption;
    bool ignore_ampersands;
    HWND found;
};

// EnumChildWindows also visits nested children, so a control inside a panel is found. The class is
// compared without regard to case, as Windows treats class names, but the caption must match in
// full.
BOOL CALLBACK find_child(HWND window, LPARAM data)
{
    auto* s = reinterpret_cast<ChildSearch*>(data);
    wchar_t cls[64];
    GetClassNameW(window, cls, 64);
    if (_wcsicmp(cls, s->cls.c_str()) != 0)
        return TRUE;
    std::wstring caption = window_text(window);
    // Only the window's caption is stripped, not the one searched for: "&Yes" is found by "Yes",
    // and a search text containing "&" would never match.
    if (s->ignore_ampersands)
        caption = without_ampersands(caption);
    if (caption != s->caption)
        return TRUE;
    s->found = window;
    return FALSE;
}

HWND find_child_of(HWND parent, const wchar_t* cls, const std::wstring& caption, bool ignore_ampersands)
{
    ChildSearch s{cls, caption, ignore_ampersands, nullptr};
    EnumChildWindows(parent, find_child, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The file dialog's name field: the classic dialog's combo box (id 0x47c),
// else the edit field of the newer one (id 0x480).
HWND name_field(HWND dialog)
{
    if (HWND combo = GetDlgItem(dialog, 0x47c)) {
        if (HWND inner = FindWindowExW(combo, nullptr, L"ComboBox", nullptr))
            if (HWND edit = FindWindowExW(inner, nullptr, L"Edit", nullptr))
                return edit;
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr))
            return edit;
    }
    return GetDlgItem(dialog, 0x480);
}

// Takes \r\n, a lone \r and a lone \n as one line end each: "a\r\nb\rc" gives "a", "b", "c". The
// text after the last line end is added even when empty, so an empty text gives one empty line.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        line += text[i];
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

// The predicate runs before the deadline is checked, so it is tried at least once even with a
// timeout of 0. A slow predicate is not interrupted and can carry the wait past its limit.
bool wait_until(const std::function<bool()>& pred, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string kestrel_exe()
{
    return test_support::wine_path(KESTREL_WINDOW_PATH);
}

LRESULT send_to(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send(window, message, wparam, lparam);
}

std::wstring window_text(HWND window)
{
    const LRESULT n = send(window, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0)
        return {};
    // Room for a text that has grown since its length was asked (a progress
    // bar's, while a job runs).
    std::wstring text(static_cast<size_t>(n) + 256, L'\0');
    // The size passed counts the terminating null, the answer does not, so resizing to the answer
    // drops the unused room. A timeout gives an empty string.
    const LRESULT got = send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

WindowProgram::WindowProgram(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::wstring command = test_support::command_line(kestrel_exe(), args);
    std::wstring block = test_support::environment_block(env);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets a mutable buffer. The environment
    // block is wide text and needs the CREATE_UNICODE_ENVIRONMENT flag. On failure process_ stays
    // null, which started() reports.
    if (!CreateProcessW(host::wide_text(kestrel_exe()).c_str(), &command[0], nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, &block[0], nullptr, &si, &pi))
        return;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
}

WindowProgram::~WindowProgram()
{
    if (!process_)
        return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        // TerminateProcess returns before the process has gone, hence the bounded wait after it.
        TerminateProcess(process_, 255);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

HWND WindowProgram::window(int timeout_ms)
{
    if (window_ || !process_)
        return window_;
    wait_until(
        [&] {
            Search s{pid_, nullptr, L"Kestrel 1.0 build 160914", nullptr};
            EnumWindows(find_top_level, reinterpret_cast<LPARAM>(&s));
            window_ = s.found;
            // A process that has exited also ends the wait, so a failed start does not use up the
            // whole timeout; window_ is then still null.
            return window_ != nullptr || WaitForSingleObject(process_, 0) != WAIT_TIMEOUT;
        },
        timeout_ms);
    return window_;
}

HWND WindowProgram::control(const wchar_t* cls, const std::wstring& caption)
{
    return window() ? find_child_of(window_, cls, caption, false) : nullptr;
}

void WindowProgram::click(const std::wstring& caption)
{
    PostMessageW(button(caption), BM_CLICK, 0, 0);
}

HWND WindowProgram::log()
{
    return window() ? FindWindowExW(window_, nullptr, L"RICHEDIT50W", nullptr) : nullptr;
}

std::string WindowProgram::log_text()
{
    HWND edit = log();
    return edit ? host::utf8_text(window_text(edit)) : std::string();
}

std::string WindowProgram::bar_text()
{
    HWND bar = window() ? FindWindowExW(window_, nullptr, L"msctls_progress32", nullptr) : nullptr;
    return bar ? host::utf8_text(window_text(bar)) : std::string();
}

std::vector<std::string> WindowProgram::log_lines()
{
    return split_lines(log_text());
}

bool WindowProgram::wait_for_line(const std::string& line, int timeout_ms, bool contains)
{
    // The whole log is read again on every poll, so a line left by an earlier job matches at once.
    return wait_until(
        [&] {
            for (const std::string& l : log_lines())
                if (contains ? l.find(line) != std::string::npos : l == line)
                    return true;
            return false;
        },
        timeout_ms);
}

HWND WindowProgram::dialog(const std::wstring& title, int timeout_ms)
{
    HWND found = nullptr;
    wait_until(
        [&] {
            // Skipping window_ matters when a message box has the main window's title. It works
            // only once window() has stored the handle; before that, the main window itself could
            // be returned.
            Search s{pid_, window_, title, nullptr};
            EnumWindows(find_top_level, reinterpret_cast<LPARAM>(&s));
            found = s.found;
            return found != nullptr;
        },
        timeout_ms);
    return found;
}

std::wstring WindowProgram::box_text(HWND box)
{
    // A message box's text is its static control 0xFFFF.
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? window_text(text) : std::wstring();
}

bool WindowProgram::press(HWND dialog, const std::wstring& caption)
{
    HWND button = find_child_of(dialog, L"Button", caption, true);
    if (!button)
        return false;
    // True means the click was posted, not handled; callers wait for the dialog to disappear.
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

bool WindowProgram::choose_file(HWND dialog, const std::wstring& name)
{
    HWND field = name_field(dialog);
    if (!field)
        return false;
    // Sent rather than posted, so the name is in place before the click on OK is handled.
    send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return true;
}

bool WindowProgram::choose_after(const std::wstring& button, const std::wstring& dialog_title,
                                 const std::wstring& name)
{
    click(button);
    HWND chooser = dialog(dialog_title);
    return chooser && choose_file(chooser, name);
}

std::wstring WindowProgram::file_name_field(HWND dialog)
{
    HWND field = name_field(dialog);
    return field ? window_text(field) : std::wstring();
}

bool WindowProgram::drop_file(const std::wstring& path)
{
    if (!window() || !process_)
        return false;
    // The names follow the header, each ended by a null, the list by one more.
    std::vector<char> block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
    DROPFILES header = {};
    // pFiles is the offset of the names from the start of the block, not a pointer.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    // The zero-filled block supplies both closing nulls: a path of 10 characters takes 20 + 12 * 2
    // = 44 bytes.
    std::memcpy(block.data() + sizeof header, path.c_str(), path.size() * sizeof(wchar_t));
    // The receiver reads the block through its own address space, so the memory must be allocated
    // there.
    void* remote = VirtualAllocEx(process_, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote)
        return false;
    SIZE_T written = 0;
    if (!WriteProcessMemory(process_, remote, block.data(), block.size(), &written) ||
        written != block.size())
        return false;
    return PostMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != 0;
}

void WindowProgram::post(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window())
        PostMessageW(window_, message, wparam, lparam);
}

LRESULT WindowProgram::send_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    return window() ? send(window_, message, wparam, lparam) : 0;
}

int WindowProgram::close_and_wait(int timeout_ms)
{
    post(WM_CLOSE);
    return wait_exit(timeout_ms);
}

// Returns -1 on a timeout or when no process was started; a timeout leaves the process running for
// the destructor to end.
int WindowProgram::wait_exit(int timeout_ms)
{
    if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
}
