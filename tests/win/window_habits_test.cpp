// kestrel.exe as a Windows user meets it: from the keyboard (the focus
// starts on Info, Tab goes round the log and the enabled buttons as they
// are read, Enter presses the focused button, the About box closes with
// Enter, its default button, without following its link); after a resize
// (the window clips its children, the log takes the room); the bar (no
// text when idle, the end of a job that worked); without an adapter (the
// window's advice, the question, the adapter's folder chosen); closing
// during Info.
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "window_driver.h"

#include "host/win32/text.h"

// PBM_GETPOS
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The control with the keyboard focus in the program's window thread.
HWND focused(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// A key as the program's message loop gets it: down, then up.
void key(HWND target, UINT vk)
{
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
}

class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(write_file(dir.file("cart.bin"), rom_image(512 * 1024, 5, "KEY GAME")));
        program.reset(new WindowProgram({"--simulate=" + dir.file("cart.bin")}));
        ASSERT_TRUE(program->started());
        ASSERT_NE(program->window(), nullptr);
    }
    TempDir dir;
    std::unique_ptr<WindowProgram> program;
};

}  // namespace

TEST_F(WindowKeys, TabGoesRoundTheLogAndTheEnabledButtonsAndEnterPressesOne)
{
    WindowProgram& p = *program;
    HWND window = p.window();
    const HWND info = p.button(L"Info"), dump = p.button(L"Dump"), save = p.button(L"Save data"),
               flash = p.button(L"Flash"), about = p.button(L"About"), log = p.log();
    ASSERT_TRUE(info && dump && save && flash && about && log);
    ASSERT_TRUE(wait_until([&] { return focused(window) == info; }, 5000)) << focused(window);

    // Stop is off while idle: Tab passes it by.
    const std::vector<HWND> round = {dump, save, flash, about, log, info};
    for (size_t i = 0; i < round.size(); ++i) {
        key(focused(window), VK_TAB);
        EXPECT_TRUE(wait_until([&] { return focused(window) == round[i]; }, 5000)) << "Tab " << i + 1;
    }
    // The log keeps no Tab for itself, and takes none into its text.
    EXPECT_EQ(window_text(log).find(L'\t'), std::wstring::npos);

    // Enter on the focused About opens the box, with Close focused and the
    // default; Enter there closes it (the link is not followed).
    for (int i = 0; i < 4; ++i) {
        const HWND before = focused(window);
        key(before, VK_TAB);
        ASSERT_TRUE(wait_until([&] { return focused(window) != before; }, 5000)) << i;
    }
    ASSERT_TRUE(wait_until([&] { return focused(window) == about; }, 5000));
    key(about, VK_RETURN);
    HWND box = p.dialog(L"About");
    ASSERT_NE(box, nullptr);
    HWND close = GetDlgItem(box, IDCANCEL);
    EXPECT_TRUE(wait_until([&] { return focused(box) == close; }, 5000));
    EXPECT_EQ(LOWORD(send_to(box, DM_GETDEFID)), IDCANCEL);
    EXPECT_EQ(HIWORD(send_to(box, DM_GETDEFID)), DC_HASDEFID);
    key(focused(box), VK_RETURN);
    EXPECT_TRUE(wait_until([&] { return !IsWindow(box); }, 5000));
    EXPECT_TRUE(wait_until([&] { return focused(window) == about; }, 5000));

    // Esc closes it too.
    key(about, VK_RETURN);
    box = p.dialog(L"About");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_until([&] { return focused(box) != nullptr; }, 5000));
    key(focused(box), VK_ESCAPE);
    EXPECT_TRUE(wait_until([&] { return !IsWindow(box); }, 5000));

    // Space on Info runs the report; the focus, leaving the turned-off
    // button, stays with the window.
    key(about, VK_TAB);  // to the log
    key(log, VK_TAB);    // to Info
    ASSERT_TRUE(wait_until([&] { return focused(window) == info; }, 5000));
    PostMessageW(info, WM_KEYDOWN, VK_SPACE, 1);
    PostMessageW(info, WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_TRUE(p.wait_for_line("System: Color")) << p.log_text();
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(WindowKeys, AResizedWindowClipsItsControlsAndTheLogTakesTheRoom)
{
    WindowProgram& p = *program;
    HWND window = p.window();
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CLIPCHILDREN);
    const auto client_rect = [](HWND control) {
        RECT r = {};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT log_before = client_rect(p.log()), info_before = client_rect(p.button(L"Info"));
    RECT frame = {};
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 300, frame.bottom - frame.top + 300,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(wait_until([&] { return client_rect(p.log()).bottom > log_before.bottom; }, 5000));
    const RECT log = client_rect(p.log()), stop = client_rect(p.button(L"Stop")),
               info = client_rect(p.button(L"Info"));
    // All the width and height it gained: the progress row stays under it,
    // the buttons as they were.
    EXPECT_EQ(log.right - log.left, log_before.right - log_before.left + 300);
    // At least all the height: a wider sector map below may need less.
    EXPECT_GE(log.bottom - log.top, log_before.bottom - log_before.top + 300);
    EXPECT_LT(stop.top - log.bottom, 12);
    EXPECT_GT(stop.top, log.bottom);
    EXPECT_EQ(info.bottom - info.top, info_before.bottom - info_before.top);
    EXPECT_EQ(info.top, info_before.top);
    EXPECT_EQ(info.left, info_before.left + 300);
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(WindowKeys, TheBarSaysNothingWhenIdleAndShowsTheEndOfADumpThatWorked)
{
    WindowProgram& p = *program;
    EXPECT_EQ(p.bar_text(), "");
    ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", host::wide_text(dir.file("copy.ngc"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Dump"); }));
    EXPECT_EQ(p.bar_text(), "100%");
    HWND bar = p.control(L"msctls_progress32", L"100%");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(send_to(bar, PBM_GETPOS), send_to(bar, PBM_GETRANGE, FALSE));
    EXPECT_EQ(p.close_and_wait(), 0);
}

namespace {

// A folder that holds what the adapter's volume holds: its status file with
// the identification at 0x8000 (no firmware answers there).
void make_adapter_folder(const std::string& folder)
{
    ASSERT_TRUE(CreateDirectoryW(host::wide_text(folder).c_str(), nullptr));
    std::vector<uint8_t> status(0x8000 + 2048);
    for (size_t i = 0; i < status.size(); ++i)
        status[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    const char id[] = "NGP-FOLDER-FW";
    std::copy(id, id + sizeof id, status.begin() + 0x8000);
    ASSERT_TRUE(write_file(folder + "\\X-BRIDGE.DMP", status));
    ASSERT_TRUE(write_file(folder + "\\CMD.CMD", std::vector<uint8_t>(512)));
    ASSERT_TRUE(write_file(folder + "\\DUMP.ROM", std::vector<uint8_t>(0x10000, 0xFF)));
}

}  // namespace

// No removable drive is the adapter here: the window says what to do in
// it (no option), asks whether to choose the adapter's folder, and with
// one chosen runs the job again there.
TEST(WindowWithoutAdapter, SaysWhatToDoAndTakesTheAdaptersFolder)
{
    TempDir dir;
    WindowProgram p({});
    ASSERT_TRUE(p.started());
    ASSERT_NE(p.window(), nullptr);
    p.click(L"Info");
    HWND question = p.dialog(L"Kestrel 1.0 build 160914");
    ASSERT_NE(question, nullptr) << p.log_text();
    const std::string advice =
        "Plug the adapter in, wait until its drive appears, and check that its label begins with NGP.";
    EXPECT_TRUE(p.wait_for_line(advice, 5000)) << p.log_text();
    EXPECT_EQ(p.log_text().find("--device"), std::string::npos) << p.log_text();
    // The failed report ends with the separator, as every job does.
    const std::vector<std::string> lines = p.log_lines();
    const auto at = std::find(lines.begin(), lines.end(), advice);
    EXPECT_TRUE(std::any_of(at, lines.end(), [](const std::string& l) {
        return l.rfind("\xE2\x94\x80", 0) == 0;
    })) << p.log_text();
    ASSERT_TRUE(WindowProgram::press(question, L"Close"));
    ASSERT_TRUE(wait_until([&] { return !IsWindow(question); }, 5000));

    // Asked again; the folder chosen is the adapter's: the report runs there.
    make_adapter_folder(dir.file("adapter"));
    p.click(L"Info");
    question = p.dialog(L"Kestrel 1.0 build 160914");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(WindowProgram::press(question, L"Choose the adapter's folder\u2026"));
    HWND chooser = p.dialog(L"The adapter's folder");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(WindowProgram::choose_file(chooser, host::wide_text(dir.file("adapter"))));
    EXPECT_TRUE(p.wait_for_line("Device: NGP-FOLDER-FW", 30000)) << p.log_text();
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Info"); }));
    EXPECT_EQ(p.close_and_wait(), 0);
}

// Info changes nothing: closing during it stops it at its next command and
// closes, without a question.
TEST_F(WindowKeys, ClosingDuringInfoStopsItAndCloses)
{
    program.reset(
        new WindowProgram({"--simulate=" + dir.file("cart.bin")}, {"KESTREL_SIM_LATENCY_US=200000"}));
    WindowProgram& p = *program;
    ASSERT_NE(p.window(), nullptr);
    p.click(L"Info");
    ASSERT_TRUE(wait_until([&] { return !p.enabled(L"Info"); }, 5000));
    p.post(WM_CLOSE);
    EXPECT_EQ(p.wait_exit(20000), 0);
}

// No to "...already exists. Do you want to replace it?" goes back to the
// Save dialog, the file left as it was; a name chosen there then dumps.
TEST_F(WindowKeys, NoToReplacingGoesBackToTheSaveDialog)
{
    WindowProgram& p = *program;
    ASSERT_TRUE(write_file(dir.file("backup.ngc"), {'k', 'e', 'e', 'p'}));
    // Typed without its extension: the window adds it, and asks.
    ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", host::wide_text(dir.file("backup"))));
    HWND box = p.dialog(L"Dump");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WindowProgram::press(box, L"No"));
    HWND save = p.dialog(L"ROM File.");
    ASSERT_NE(save, nullptr) << p.log_text();
    ASSERT_TRUE(WindowProgram::choose_file(save, host::wide_text(dir.file("other.ngc"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(dir.file("backup.ngc"), &kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(file_exists(dir.file("other.ngc")));
    EXPECT_EQ(p.close_and_wait(), 0);
}

namespace {

const wchar_t folders_key[] = L"Software\\Dummy Project\\Dummy name\\folders";

std::wstring remembered(const wchar_t* dialog)
{
    wchar_t value[1024] = {};
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, folders_key, dialog, RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

}  // namespace

// A dialog's folder is kept once a job worked with a file there: a dump
// stopped in another folder leaves the first one; Flash, with no folder of
// its own yet, opens where the dump went.
TEST_F(WindowKeys, OnlyAFolderThatWorkedIsKeptAndFlashOpensWhereTheDumpWent)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, folders_key);
    const std::string good = dir.file("kept"), failed = dir.file("stopped");
    ASSERT_TRUE(CreateDirectoryW(host::wide_text(good).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(host::wide_text(failed).c_str(), nullptr));
    WindowProgram& p = *program;
    ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", host::wide_text(good + "\\copy.ngc")));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Dump"); }));
    EXPECT_EQ(remembered(L"dump"), host::wide_text(good));
    EXPECT_EQ(remembered(L"flash"), L"");
    EXPECT_EQ(p.close_and_wait(), 0);

    // Slowed, and stopped: the folder of a dump that did not work is not kept.
    program.reset(new WindowProgram({"--simulate=" + dir.file("cart.bin")}, {"KESTREL_SIM_LATENCY_US=3000"}));
    WindowProgram& q = *program;
    ASSERT_NE(q.window(), nullptr);
    ASSERT_TRUE(q.choose_after(L"Dump", L"ROM File.", host::wide_text(failed + "\\copy.ngc")));
    ASSERT_TRUE(wait_until([&] { return q.enabled(L"Stop"); }));
    q.click(L"Stop");
    ASSERT_TRUE(q.wait_for_line(">Failure!", 60000)) << q.log_text();
    ASSERT_TRUE(wait_until([&] { return q.enabled(L"Flash"); }));
    EXPECT_EQ(remembered(L"dump"), host::wide_text(good));

    // Flash's dialog opens in the dump's folder: its "Look in" names it.
    q.click(L"Flash");
    HWND open = q.dialog(L"Get ROM File.");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(wait_until([&] { return window_text(GetDlgItem(open, 0x471)) == L"kept"; }, 5000))
        << host::utf8_text(window_text(GetDlgItem(open, 0x471)));
    ASSERT_TRUE(WindowProgram::press(open, L"Cancel"));
    ASSERT_TRUE(wait_until([&] { return !IsWindow(open); }, 5000));
    EXPECT_EQ(q.close_and_wait(), 0);
}

// An adapter that no longer answers holds the job in a read: some seconds
// after the window was closed, the user may quit without waiting for it.
TEST_F(WindowKeys, AJobThatDoesNotStopOffersToQuit)
{
    // Every operation of the simulated adapter takes a minute.
    program.reset(
        new WindowProgram({"--simulate=" + dir.file("cart.bin")}, {"KESTREL_SIM_LATENCY_US=60000000"}));
    WindowProgram& p = *program;
    ASSERT_NE(p.window(), nullptr);
    p.click(L"Info");
    ASSERT_TRUE(wait_until([&] { return !p.enabled(L"Info"); }, 5000));
    p.post(WM_CLOSE);
    HWND box = p.dialog(L"Kestrel 1.0 build 160914", 40000);
    ASSERT_NE(box, nullptr);
    HWND quit = nullptr;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) {
            if (window_text(child).rfind(L"The report has not stopped", 0) == 0)
                *reinterpret_cast<HWND*>(found) = child;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&quit));
    EXPECT_NE(quit, nullptr) << "the question names the report";
    ASSERT_TRUE(WindowProgram::press(box, L"Quit now"));
    EXPECT_EQ(p.wait_exit(10000), 1);
}
