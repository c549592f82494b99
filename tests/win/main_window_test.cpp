// kestrel.exe as its user meets it, under wine on a display of the test's
// own, driven from this program: the window found by its title and the
// buttons by their captions, the log read with WM_GETTEXT, the dialogs
// answered through their fields and buttons. Each case starts the window
// on a simulated adapter whose cartridge is a file of the test.
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "support/win32_child.h"
#include "window_driver.h"

#include "host/win32/text.h"

// EM_EXLINEFROMCHAR
#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

namespace {

const std::wstring title = L"Kestrel 1.0 build 160914";

std::wstring w(const std::string& s)
{
    return host::wide_text(s);
}

bool holds(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A 512 KiB cartridge with a Color header the game database does not list.
std::vector<uint8_t> cartridge()
{
    return rom_image(512 * 1024, 5, "WIN GAME");
}

class Window : public ::testing::Test {
protected:
    std::string cart() const { return dir.file("cart.bin"); }
    // Starts the window on the cartridge file, with the simulated adapter
    // slowed when latency_us is given.
    WindowProgram& start(int latency_us = 0)
    {
        std::vector<std::string> env;
        if (latency_us > 0)
            env.push_back("KESTREL_SIM_LATENCY_US=" + std::to_string(latency_us));
        return start_with({"--simulate=" + cart()}, env);
    }
    WindowProgram& start_with(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        program.reset(new WindowProgram(args, env));
        EXPECT_TRUE(program->started());
        EXPECT_NE(program->window(), nullptr);
        return *program;
    }

    TempDir dir;
    std::unique_ptr<WindowProgram> program;
};

}  // namespace

TEST_F(Window, StartsIdleWithTheHintsAndClosesWithStatusZero)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    WindowProgram& p = start();
    ASSERT_NE(p.window(), nullptr);
    EXPECT_EQ(window_text(p.window()), title);
    const std::vector<std::string> lines = p.log_lines();
    for (const char* hint : {"Press Info to show cartridge info !", "Press Dump to dump cartridge rom !",
                             "Press Flash to flash cartridge !"})
        EXPECT_TRUE(holds(lines, hint)) << hint << "\n" << p.log_text();
    for (const wchar_t* caption : {L"Info", L"Dump", L"Flash", L"About"})
        EXPECT_TRUE(p.enabled(caption));
    EXPECT_FALSE(p.enabled(L"Stop"));
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(Window, InfoShowsTheReportInTheLog)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    WindowProgram& p = start();
    p.click(L"Info");
    // The report's last line: the others have arrived by then.
    ASSERT_TRUE(p.wait_for_line("System: Color")) << p.log_text();
    for (const char* line : {"--Device information--", "--Flash cart information--", "Flash type: Juniper.",
                             "--Game cart information--", "Title: WIN GAME"})
        EXPECT_TRUE(holds(p.log_lines(), line)) << line;
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Info"); }));
    EXPECT_FALSE(p.enabled(L"Stop"));
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(Window, DumpThroughTheSaveDialogWritesTheImageUnderTheTypedNameAndTheExtension)
{
    const std::vector<uint8_t> image = cartridge();
    ASSERT_TRUE(write_cart_file(cart(), image));
    WindowProgram& p = start();
    p.click(L"Dump");
    HWND save = p.dialog(L"ROM File.");
    ASSERT_NE(save, nullptr);
    // The name the header's title suggests.
    EXPECT_EQ(WindowProgram::file_name_field(save), L"WIN GAME.ngc");
    ASSERT_TRUE(WindowProgram::choose_file(save, w(dir.file("backup"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    std::vector<uint8_t> dumped;
    ASSERT_TRUE(read_file(dir.file("backup.ngc"), &dumped));
    ASSERT_GE(dumped.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), dumped.begin()));
    EXPECT_TRUE(wait_until([&] { return p.enabled(L"Dump") && !p.enabled(L"Stop"); }));
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(Window, FlashThroughTheOpenDialogWritesTheCartridge)
{
    const std::vector<uint8_t> rom = rom_image(256 * 1024, 9, "NEW BUILD");
    ASSERT_TRUE(write_file(dir.file("new.ngc"), rom));
    WindowProgram& p = start();  // an erased cartridge
    ASSERT_TRUE(p.choose_after(L"Flash", L"Get ROM File.", w(dir.file("new.ngc"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    EXPECT_TRUE(holds(p.log_lines(), "FILE: " + dir.file("new.ngc")));
    EXPECT_EQ(p.close_and_wait(), 0);
    // Written as the cartridge holds it: the header scrambled, the rest as is.
    std::vector<uint8_t> held;
    ASSERT_TRUE(read_file(cart(), &held));
    ASSERT_GE(held.size(), rom.size());
    EXPECT_TRUE(std::equal(rom.begin() + 256, rom.end(), held.begin() + 256));
}

// Without an adapter, Dump and Flash (also of a dropped file) say so at
// once, as their job would, instead of asking for a file first.
TEST_F(Window, WithoutAnAdapterDumpAndFlashSaySoAndOpenNoDialog)
{
    ASSERT_TRUE(CreateDirectoryW(w(dir.file("empty")).c_str(), nullptr));
    ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(256 * 1024, 3, "DROPPED")));
    WindowProgram& p = start_with({"--device", dir.file("empty")});
    const struct {
        const char* name;
        std::function<void(WindowProgram&)> begin;
        const wchar_t* dialog;  // the title of what would have opened
    } cases[] = {
        {"dump", [](WindowProgram& q) { q.click(L"Dump"); }, L"ROM File."},
        {"flash", [](WindowProgram& q) { q.click(L"Flash"); }, L"Get ROM File."},
        {"dropped file", [&](WindowProgram& q) { EXPECT_TRUE(q.drop_file(w(dir.file("game.ngp")))); },
         L"Flash"},
    };
    // The named folder has no status file; the system's words for that
    // are its own.
    const std::string why = "No adapter at " + dir.file("empty") + ": its file X-BRIDGE.DMP cannot be read (";
    const std::string check =
        "Check the folder given with --device: it must be the adapter's volume, mounted and writable.";
    long failures = 0;
    for (const auto& c : cases) {
        c.begin(p);
        ++failures;
        std::vector<std::string> lines;
        ASSERT_TRUE(wait_until([&] {
            lines = p.log_lines();
            return std::count(lines.begin(), lines.end(), ">Failure!") == failures;
        })) << c.name
            << "\n"
            << p.log_text();
        EXPECT_EQ(p.dialog(c.dialog, 1000), nullptr) << c.name;
        const auto end = std::find(lines.rbegin(), lines.rend(), ">Failure!").base();
        ASSERT_GE(end - lines.begin(), 4) << c.name;
        EXPECT_EQ(*(end - 4), "Can not open device.") << c.name;
        EXPECT_EQ((end - 3)->rfind(why, 0), 0u) << c.name << ": " << *(end - 3);
        EXPECT_EQ(*(end - 2), check) << c.name;
        EXPECT_TRUE(p.enabled(L"Dump") && p.enabled(L"Flash") && !p.enabled(L"Stop")) << c.name;
    }
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(Window, StopDuringASlowedFlashEndsItWithTheStopLine)
{
    ASSERT_TRUE(write_file(dir.file("big.ngc"), rom_image(1024 * 1024, 11, "BIG BUILD")));
    WindowProgram& p = start(3000);
    ASSERT_TRUE(p.choose_after(L"Flash", L"Get ROM File.", w(dir.file("big.ngc"))));
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Stop"); }));
    EXPECT_FALSE(p.enabled(L"Flash"));
    p.click(L"Stop");
    ASSERT_TRUE(p.wait_for_line(">Failure!", 60000)) << p.log_text();
    EXPECT_TRUE(p.wait_for_line("Flash stopped", 1000, true)) << p.log_text();
    EXPECT_TRUE(wait_until([&] { return p.enabled(L"Flash") && !p.enabled(L"Stop"); }));
    EXPECT_EQ(p.close_and_wait(), 0);
}

// As on the Qt window's bar: the running phase with the bar's percentage
// and, once a few steps have run, the time left; then the next phase; idle
// again, without a text, once the job has ended (here stopped as soon as the
// next phase showed).
TEST_F(Window, TheBarNamesThePhaseAndTheTimeLeft)
{
    ASSERT_TRUE(write_file(dir.file("big.ngc"), rom_image(1024 * 1024, 11, "BIG BUILD")));
    // About three seconds to compare: under wine the simulator sleeps in
    // whole milliseconds.
    WindowProgram& p = start(2000);
    EXPECT_EQ(p.bar_text(), "");  // idle: no "0%" of no job
    ASSERT_TRUE(p.choose_after(L"Flash", L"Get ROM File.", w(dir.file("big.ngc"))));
    std::vector<std::string> texts;
    bool stopped = false;
    const bool ended = wait_until(
        [&] {
            const std::string text = p.bar_text();
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
            if (!stopped && (text.rfind("Programming", 0) == 0 || text.rfind("Verifying", 0) == 0)) {
                p.click(L"Stop");
                stopped = true;
            }
            return holds(p.log_lines(), ">Failure!") || holds(p.log_lines(), ">Success!");
        },
        60000);
    std::string seen;
    for (const std::string& t : texts)
        seen += t + "\n";
    ASSERT_TRUE(ended) << seen << p.log_text();
    EXPECT_TRUE(holds(p.log_lines(), ">Failure!")) << p.log_text();

    const auto first = [&](const char* pattern) {
        const std::regex re(pattern);
        for (size_t i = 0; i < texts.size(); ++i)
            if (std::regex_match(texts[i], re))
                return static_cast<int>(i);
        return -1;
    };
    const int comparing = first("Comparing [0-9]+%");
    const int comparing_left = first("Comparing [0-9]+% - 0:0[0-9] left");
    const int next = first("(Programming|Verifying) [0-9]+%( - 0:0[0-9] left)?");
    EXPECT_GE(comparing, 0) << seen;
    EXPECT_GT(comparing_left, comparing) << seen;
    EXPECT_GT(next, comparing_left) << seen;
    // Stopped: idle again, without a text.
    EXPECT_TRUE(wait_until([&] { return p.bar_text().empty() && p.enabled(L"Flash"); })) << p.bar_text();
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST_F(Window, ClosingWhileADumpRunsAsksAndYesStopsItBeforeTheEnd)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    WindowProgram& p = start(3000);
    ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", w(dir.file("slow.ngc"))));
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Stop"); }));

    // No: the dump goes on.
    p.post(WM_CLOSE);
    HWND box = p.dialog(L"Dump");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowProgram::box_text(box),
              L"A Dump is running. Stop it and quit?\nThe image file is then not written.");
    ASSERT_TRUE(WindowProgram::press(box, L"No"));
    ASSERT_TRUE(wait_until([&] { return !IsWindow(box); }));
    EXPECT_TRUE(p.enabled(L"Stop"));
    EXPECT_EQ(p.wait_exit(200), -1);

    // Yes: stopped, then the window closes.
    p.post(WM_CLOSE);
    box = p.dialog(L"Dump");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WindowProgram::press(box, L"Yes"));
    EXPECT_EQ(p.wait_exit(60000), 0);
    EXPECT_FALSE(file_exists(dir.file("slow.ngc")));
}

// A log-off counts as Yes without a question: the session may end at once,
// the dump stops, and the window ends once it has; a log-off that another
// program called off leaves the window with the stopped dump.
TEST_F(Window, LoggingOffWhileADumpRunsStopsItWithoutAQuestion)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    for (const bool ends : {true, false}) {
        WindowProgram& p = start(3000);
        ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", w(dir.file("slow.ngc"))));
        ASSERT_TRUE(wait_until([&] { return p.enabled(L"Stop"); }));

        EXPECT_EQ(p.send_message(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE) << ends;
        EXPECT_EQ(p.dialog(L"Dump", 500), nullptr) << ends;
        EXPECT_FALSE(p.enabled(L"Stop")) << ends;
        if (ends) {
            // At once, as Windows sends it: the window waits for the job.
            p.post(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
            EXPECT_EQ(p.wait_exit(60000), 0);
        } else {
            ASSERT_TRUE(p.wait_for_line("Dump stopped; no file was written.", 60000)) << p.log_text();
            EXPECT_TRUE(p.wait_for_line(">Failure!", 5000)) << p.log_text();
            p.post(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
            EXPECT_TRUE(wait_until([&] { return p.enabled(L"Dump") && !p.enabled(L"Stop"); }));
            EXPECT_EQ(p.wait_exit(200), -1);
            EXPECT_EQ(p.close_and_wait(), 0);  // idle: no question
        }
        EXPECT_FALSE(file_exists(dir.file("slow.ngc"))) << ends;
    }
}

namespace {

// A separator's rule as the log control lays it out.
struct LaidOutRule {
    bool one_line;  // its first and last character on one line
    double room;    // the log's width left of it, in the rule's characters
    int top;        // its y in the log's client area
};

std::vector<LaidOutRule> laid_out_rules(WindowProgram& p)
{
    HWND log = p.log();
    // The control counts a paragraph's end as one character, WM_GETTEXT as two.
    std::wstring text;
    for (wchar_t c : window_text(log))
        if (c != L'\n')
            text += c;
    RECT client = {};
    GetClientRect(log, &client);
    const auto x_of = [&](size_t at) { return static_cast<short>(LOWORD(send_to(log, EM_POSFROMCHAR, at))); };
    std::vector<LaidOutRule> rules;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\r', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        if (line.size() > 1 && line.find_first_not_of(L'\x2500') == std::wstring::npos) {
            const size_t last = end - 1;
            const double advance = static_cast<double>(x_of(last) - x_of(start)) / (last - start);
            LaidOutRule r;
            r.one_line =
                send_to(log, EM_EXLINEFROMCHAR, 0, start) == send_to(log, EM_EXLINEFROMCHAR, 0, last);
            r.room = advance > 0 ? (client.right - x_of(last) - advance) / advance : -1;
            r.top = static_cast<short>(HIWORD(send_to(log, EM_POSFROMCHAR, start)));
            rules.push_back(r);
        }
        start = end + 1;
    }
    return rules;
}

}  // namespace

// The separators' rules stay one line across the log when the scroll bar
// comes and when the window is resized; new lines are followed while the
// log shows its end, and a job started by a click brings the end back.
TEST_F(Window, TheLogsRulesSpanItsWidthAndNewLinesAreFollowedFromTheBottom)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    WindowProgram& p = start();
    HWND log = p.log();
    ASSERT_NE(log, nullptr);
    long reports = 0;
    const auto info = [&] {
        p.click(L"Info");
        ++reports;
        return wait_until([&] {
            const std::vector<std::string> lines = p.log_lines();
            return std::count(lines.begin(), lines.end(), "System: Color") == reports && p.enabled(L"Info") &&
                   !lines.empty() && lines.back().empty();
        });
    };
    const auto rules_fit = [&] {
        const std::vector<LaidOutRule> rules = laid_out_rules(p);
        return !rules.empty() && std::all_of(rules.begin(), rules.end(), [](const LaidOutRule& r) {
            return r.one_line && r.room >= 0 && r.room < 3;
        });
    };
    const auto last_rule_shown = [&] {
        RECT client = {};
        GetClientRect(log, &client);
        const std::vector<LaidOutRule> rules = laid_out_rules(p);
        return !rules.empty() && rules.back().top >= 0 && rules.back().top < client.bottom;
    };
    const auto first_visible = [&] { return send_to(log, EM_GETFIRSTVISIBLELINE); };

    EXPECT_TRUE(rules_fit()) << p.log_text();
    // Two reports hold more lines than the log shows: the scroll bar comes.
    ASSERT_TRUE(info() && info()) << p.log_text();
    EXPECT_TRUE(GetWindowLongW(log, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(rules_fit()) << p.log_text();
    EXPECT_GT(first_visible(), 0);
    EXPECT_TRUE(last_rule_shown());

    // A job started by a click brings the log to its end, wherever the
    // reader had scrolled to.
    send_to(log, WM_VSCROLL, SB_TOP);
    ASSERT_EQ(first_visible(), 0);
    ASSERT_TRUE(info()) << p.log_text();
    EXPECT_GT(first_visible(), 0);
    EXPECT_TRUE(last_rule_shown());

    send_to(log, WM_VSCROLL, SB_BOTTOM);
    ASSERT_TRUE(info()) << p.log_text();
    EXPECT_TRUE(rules_fit()) << p.log_text();
    EXPECT_TRUE(last_rule_shown());

    RECT frame = {};
    GetWindowRect(p.window(), &frame);
    for (const int wider : {200, 0}) {
        SetWindowPos(p.window(), nullptr, 0, 0, frame.right - frame.left + wider, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(wait_until(rules_fit, 5000)) << wider << "\n" << p.log_text();
        EXPECT_TRUE(last_rule_shown()) << wider;
    }
    EXPECT_EQ(p.close_and_wait(), 0);
}

// The Qt window shows the same lines for the same jobs: both windows'
// tests hold their whole logs against one list,
// tests/support/window_lines.txt ("{RULE}" for a separator's rule, "{FILE}"
// for the dump's file).
// A folder named with --device that is no adapter: the lines the Qt
// window shows for it, why and what to check.
TEST_F(Window, ANamedFolderThatIsNoAdapterSaysWhy)
{
    const std::string named = dir.file("other-volume");
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(named)));
    ASSERT_TRUE(write_file(dir.file("other-volume/X-BRIDGE.DMP"), {'n', 'o'}));
    program.reset(new WindowProgram({"--device", named}));
    ASSERT_TRUE(program->started());
    program->click(L"Info");
    const std::string check =
        "Check the folder given with --device: it must be the adapter's volume, mounted and writable.";
    ASSERT_TRUE(program->wait_for_line(check)) << program->log_text();
    const std::vector<std::string> lines = program->log_lines();
    const std::vector<std::string> expected = {
        "Can not found device.",
        "No adapter at " + named + ": its file X-BRIDGE.DMP holds no adapter identification.", check};
    const auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, lines.end()) << program->log_text();
    EXPECT_EQ(program->close_and_wait(), 0);
}

TEST_F(Window, InfoThenDumpShowTheLinesBothWindowsShow)
{
    ASSERT_TRUE(write_cart_file(cart(), cartridge()));
    WindowProgram& p = start();
    p.click(L"Info");
    ASSERT_TRUE(p.wait_for_line("System: Color"));
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Dump"); }));
    ASSERT_TRUE(p.choose_after(L"Dump", L"ROM File.", w(dir.file("same.ngc"))));
    ASSERT_TRUE(p.wait_for_line(">Success!")) << p.log_text();
    ASSERT_TRUE(wait_until([&] { return p.enabled(L"Dump"); }));

    std::string shown;
    bool first = true;
    for (std::string line : p.log_lines()) {
        if (!line.empty() && line.find_first_not_of("\xE2\x94\x80") == std::string::npos)
            line = "{RULE}";  // a row of U+2500
        if (line == "FILE: " + dir.file("same.ngc"))
            line = "FILE: {FILE}";
        shown += (first ? "" : "\n") + line;
        first = false;
    }
    std::vector<uint8_t> list;
    ASSERT_TRUE(read_file(test_support::wine_path(KESTREL_WINDOW_LINES), &list));
    EXPECT_EQ(shown, std::string(list.begin(), list.end()));
    EXPECT_EQ(p.close_and_wait(), 0);
}

TEST(WindowOptions, HelpVersionAndUsageErrorsGoToAMessageBox)
{
    struct Case {
        const char* arg;
        const wchar_t* text;  // the box's text starts with it
        int status;
    } cases[] = {
        {"--help", L"Usage: kestrel.exe [options]", 0},
        {"--version", L"kestrel 1.0", 0},
        {"--bogus", L"Unknown option 'bogus'.", 2},
        {"--device", L"--device needs the folder of the adapter volume", 2},
    };
    for (const Case& c : cases) {
        WindowProgram p({c.arg});
        ASSERT_TRUE(p.started());
        HWND box = p.dialog(L"Kestrel");
        ASSERT_NE(box, nullptr) << c.arg;
        EXPECT_EQ(WindowProgram::box_text(box).rfind(c.text, 0), 0u) << c.arg;
        ASSERT_TRUE(WindowProgram::press(box, L"OK")) << c.arg;
        EXPECT_EQ(p.wait_exit(), c.status) << c.arg;
    }
}
