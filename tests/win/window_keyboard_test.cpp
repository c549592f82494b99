// kestrel.exe from the keyboard and after a resize, as its user meets it:
// the focus starts on Info, Tab goes round the log and the enabled buttons
// as they are read, Enter presses the focused button; the About box closes
// with Enter (its default button) without following its link; the window
// clips its children, and the log takes a bigger window's room.
#include "report/cart_blocks.h"
#include "support/test_files.h"
#include "window_driver.h"

#include "host/win32_text.h"

#include <gtest/gtest.h>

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
    const HWND info = p.button(L"Info"), dump = p.button(L"Dump"), flash = p.button(L"Flash"),
               about = p.button(L"About"), log = p.log();
    ASSERT_TRUE(info && dump && flash && about && log);
    ASSERT_TRUE(wait_until([&] { return focused(window) == info; }, 5000)) << focused(window);

    // Stop is off while idle: Tab passes it by.
    const std::vector<HWND> round = {dump, flash, about, log, info};
    for (size_t i = 0; i < round.size(); ++i) {
        key(focused(window), VK_TAB);
        EXPECT_TRUE(wait_until([&] { return focused(window) == round[i]; }, 5000)) << "Tab " << i + 1;
    }
    // The log keeps no Tab for itself, and takes none into its text.
    EXPECT_EQ(window_text(log).find(L'\t'), std::wstring::npos);

    // Enter on the focused About opens the box, with Close focused and the
    // default; Enter there closes it (the link is not followed).
    for (int i = 0; i < 3; ++i)
        key(focused(window), VK_TAB);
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
    EXPECT_EQ(log.bottom - log.top, log_before.bottom - log_before.top + 300);
    EXPECT_LT(stop.top - log.bottom, 12);
    EXPECT_GT(stop.top, log.bottom);
    EXPECT_EQ(info.bottom - info.top, info_before.bottom - info_before.top);
    EXPECT_EQ(info.top, info_before.top);
    EXPECT_EQ(info.left, info_before.left + 300);
    EXPECT_EQ(p.close_and_wait(), 0);
}
