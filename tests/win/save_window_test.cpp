// kestrel.exe's "Save data" button under wine, on a simulated official
// cartridge: the menu's two commands (sent as the menu sends them), the
// backup's Save dialog with the game's name, the restore's question for a
// file named after another game, and the same lines as kestrel-cli.
#include "cart/ngf_file.h"
#include "support/test_files.h"
#include "window_driver.h"

#include "host/win32/text.h"
#include "win/resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

std::wstring w(const std::string& s)
{
    return host::wide_text(s);
}

class SaveWindow : public ::testing::Test {
protected:
    WindowProgram& start()
    {
        program.reset(new WindowProgram({"--simulate=official"}));
        EXPECT_TRUE(program->started());
        EXPECT_NE(program->window(), nullptr);
        return *program;
    }
    TempDir dir;
    std::unique_ptr<WindowProgram> program;
};

}  // namespace

// The backup worked: its dialog opens in that folder from now on.
TEST_F(SaveWindow, BackupThroughTheSaveDialogWritesTheNgfFileAndKeepsItsFolder)
{
    const wchar_t folders_key[] = L"Software\\Dummy Project\\Dummy name\\folders";
    RegDeleteTreeW(HKEY_CURRENT_USER, folders_key);
    WindowProgram& p = start();
    ASSERT_NE(p.button(L"Save data"), nullptr);
    EXPECT_TRUE(p.enabled(L"Save data"));
    p.post(WM_COMMAND, MAKEWPARAM(IDM_BACKUP_SAVE, 0));
    HWND save = p.dialog(L"Back up save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(WindowProgram::file_name_field(save), L"KESTREL DEMO.ngf");
    ASSERT_TRUE(WindowProgram::choose_file(save, w(dir.file("mine"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    const std::vector<std::string> lines = p.log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Save sectors: 0x1F8000 (8KB)."), lines.end())
        << p.log_text();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Save backed up."), lines.end()) << p.log_text();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(dir.file("mine.ngf"), &bytes));
    EXPECT_EQ(parse_ngf(bytes.data(), bytes.size()).problem, NgfProblem::none);
    EXPECT_TRUE(wait_until([&] { return p.enabled(L"Save data") && !p.enabled(L"Stop"); }));
    wchar_t kept[1024] = {};
    DWORD size = sizeof kept;
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, folders_key, L"backup_save", RRF_RT_REG_SZ, nullptr, kept, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(kept), w(dir.path()));
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(SaveWindow, RestoreOfAnotherGamesFileAsksAndYesRestoresIt)
{
    const std::string file = dir.file("Other Game.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0x00)}})));
    WindowProgram& p = start();
    p.post(WM_COMMAND, MAKEWPARAM(IDM_RESTORE_SAVE, 0));
    HWND open = p.dialog(L"Restore save");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(WindowProgram::choose_file(open, w(file)));
    // The question has the file dialog's title: look for it once that one
    // has gone, or a dialog still closing is taken for it.
    ASSERT_TRUE(wait_until([&] { return !IsWindow(open); }));
    HWND box = p.dialog(L"Restore save");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowProgram::box_text(box), w(file + " was not made from KESTREL DEMO. Restore it anyway?"));
    ASSERT_TRUE(WindowProgram::press(box, L"Yes"));
    ASSERT_TRUE(p.wait_for_line("Save restored: 1 sectors.")) << p.log_text();
    EXPECT_TRUE(file_exists(dir.file("Other Game (before restore).ngf")));
    EXPECT_EQ(p.close_and_wait(), 0);
}
