// kestrel.exe's sector map under wine: the control under the progress bar,
// the map a Flash leaves in it (read as its window text, as a screen reader
// reads it), kept until the next job starts.
#include "host/win32/text.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string legend =
    "= held the image, p programmed without erase, E erased and programmed, r written again, X failed, "
    ". not covered, _ blank, R read, # protected, s save sector, ? not looked at";

std::string map_text(WindowProgram& p)
{
    HWND map = p.window() ? FindWindowExW(p.window(), nullptr, L"KestrelSectorMap", nullptr) : nullptr;
    if (!map)
        return "(no map)";
    wchar_t buffer[1024] = {};
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(map, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                             &got))
        return "(no answer)";
    return host::utf8_text(std::wstring(buffer, got));
}

RECT rect_of(HWND parent, HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(WindowSectorMap, AFlashLeavesItsMapUnderTheProgressBar)
{
    TempDir dir;
    const std::string rom = dir.file("build.ngc");
    std::vector<uint8_t> image = rom_image(512 * 1024, 9, "NEW BUILD");
    image[0x20010] = 0x00;
    ASSERT_TRUE(write_file(rom, image));
    // An erased cartridge with a weak cell in sector 2 that takes on the
    // second programming.
    auto p = std::make_unique<WindowProgram>(std::vector<std::string>{"--simulate=" + dir.file("cart.bin")},
                                             std::vector<std::string>{"KESTREL_SIM_WEAK_CELL=20010:2"});
    ASSERT_NE(p->window(), nullptr);
    EXPECT_EQ(map_text(*p),
              "Chip 0: " + std::string(35, '?') + "\nChip 1: " + std::string(35, '?') + "\n" + legend);

    HWND map = FindWindowExW(p->window(), nullptr, L"KestrelSectorMap", nullptr);
    HWND bar = FindWindowExW(p->window(), nullptr, L"msctls_progress32", nullptr);
    ASSERT_NE(map, nullptr);
    const RECT under = rect_of(p->window(), map);
    const RECT above = rect_of(p->window(), bar);
    RECT client = {};
    GetClientRect(p->window(), &client);
    EXPECT_GT(under.top, above.bottom);
    EXPECT_EQ(under.left, above.left);
    EXPECT_LE(under.bottom, client.bottom);
    EXPECT_GT(under.bottom - under.top, 3 * (above.bottom - above.top)) << "two rows and the legend";

    const std::wstring name = host::wide_text(rom);
    ASSERT_TRUE(p->choose_after(L"Flash", L"Get ROM File.", name));
    ASSERT_TRUE(p->wait_for_line(">Success!")) << p->log_text();
    const std::string flashed =
        "Chip 0: pprppppp" + std::string(27, '.') + "\nChip 1: " + std::string(35, '.') + "\n" + legend;
    EXPECT_EQ(map_text(*p), flashed);

    // The same image again: every sector held it.
    ASSERT_TRUE(p->choose_after(L"Flash", L"Get ROM File.", name));
    ASSERT_TRUE(wait_until([&] { return map_text(*p).rfind("Chip 0: ========", 0) == 0; })) << map_text(*p);
    EXPECT_EQ(p->close_and_wait(), 0);
}

}  // namespace
