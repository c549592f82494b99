// kestrel-cli end to end: the real executable on the simulated adapter (a
// virtual cartridge file) or on folders standing in for an adapter volume.
// These run on Linux and, with kestrel-cli.exe, under wine.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "host/file_lock.h"
#include "report/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace cli_test;
namespace fs = std::filesystem;

// The cartridge file is the only thing the two runs share: flash writes it in one process, dump
// reads it in another. What comes back must be the image, followed by erased bytes up to the size
// of the chips.
TEST(CliRoundTrip, FlashThenDumpGivesTheImageBack)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    const std::string dumped = dir.file("dumped.ngp");
    // Not a whole number of 64 KiB steps, with an unknown header.
    const size_t image_size = 200000;
    // 200000 bytes are three steps of 65536 and 3392 bytes more, so the last step is only partly
    // filled.
    std::vector<uint8_t> image = noise_bytes(image_size, 42);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    // The header replaces the first bytes of the noise. The size of the image stays the same.
    std::copy(header.begin(), header.end(), image.begin());
    ASSERT_TRUE(write_file(rom, image));

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_EQ(flash.err, "");  // no terminal, no progress
    const std::vector<std::string> flash_lines = flash.lines();
    // The three opening lines and the two closing ones are checked by index, so a shorter output
    // has to stop the test here.
    ASSERT_GE(flash_lines.size(), 4u) << describe(flash);
    EXPECT_EQ(flash_lines[0], "Flashing cartridge,please wait ...");
    EXPECT_EQ(flash_lines[1], "FILE: " + rom);
    // 200000 / 1024 is 195.3, and the size is shown rounded down.
    EXPECT_EQ(flash_lines[2], "SIZE: 195KB");
    EXPECT_EQ(tail(flash, 2), (std::vector<std::string>{">Success!", rule}));

    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", dumped}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(tail(dump, 2), (std::vector<std::string>{">Success!", rule}));

    // The size of an unknown cartridge comes from its chips: 4 MiB.
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dumped, &back));
    // An assertion and not an expectation: the two comparisons below would run past the end of a
    // shorter file.
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    // The remaining 4194304 - 200000 = 3994304 bytes must read as erased, so nothing stray follows
    // the partly filled last step.
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + image_size, back.end()), erased(back.size() - image_size));
}

// The default flash compares first and writes only what differs; --full
// does the whole procedure; verify compares and writes nothing.
TEST(CliFlash, FastFullAndVerify)
{
    // The runs build on one another through the same cartridge file: a full flash, a flash with
    // nothing to do, a verify that agrees, a verify that differs, and a flash of the one changed
    // sector. Their order cannot be changed without changing the expected lines.
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    std::vector<uint8_t> image = noise_bytes(200000, 7);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    ASSERT_TRUE(write_file(rom, image));

    // The cartridge file does not exist yet, and still the erase line is expected below: --full
    // goes through the erase even where the default flash would only program.
    const CliRun full = run_cli(cli_call({"--simulate=" + cart, "flash", "--full", rom}));
    ASSERT_EQ(full.exit_code, 0) << describe(full);
    ASSERT_GE(full.lines().size(), 4u);
    // Index 3 is the line right after the three opening ones (job, file, size).
    EXPECT_EQ(full.lines()[3], "Cartridge is not empty,please wait erase...");
    std::vector<uint8_t> held;
    // Kept for later as well: after the failed verify, the cartridge must still equal this copy.
    ASSERT_TRUE(read_file(cart, &held));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), held.begin()));
    // The whole procedure erases 256 KiB for this size.
    EXPECT_EQ(std::vector<uint8_t>(held.begin() + 200000, held.begin() + 0x40000), erased(0x40000 - 200000));

    // 200000 bytes touch four sectors of 65536, the last one in part, and each already holds its
    // share: four kept, no bytes sent.
    const CliRun again = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(again.exit_code, 0) << describe(again);
    EXPECT_EQ(
        tail(again, 3),
        (std::vector<std::string>{
            "Sectors already holding the image: 4; programmed without erase: 0; erased and programmed: 0; "
            "bytes sent: 0.",
            ">Success!", rule}));

    const CliRun same = run_cli(cli_call({"--simulate=" + cart, "verify", rom}));
    EXPECT_EQ(same.exit_code, 0) << describe(same);
    EXPECT_EQ(tail(same, 3), (std::vector<std::string>{"The cartridge holds the file.", ">Success!", rule}));

    // Address 100000 is 0x0186A0, in the second sector (65536 to 131071). Flipping eight bits
    // ensures a difference, and turns each 0 of the old byte into a 1, which needs an erase.
    image[100000] ^= 0xFF;
    ASSERT_TRUE(write_file(rom, image));
    const CliRun differs = run_cli(cli_call({"--simulate=" + cart, "verify", rom}));
    // A difference is a failure of the job, status 1, not a usage error.
    EXPECT_EQ(differs.exit_code, 1) << describe(differs);
    EXPECT_EQ(tail(differs, 3),
              (std::vector<std::string>{"The cartridge differs from the file at address 0x0186A0.",
                                        ">Failure!", rule}));
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(cart, &after));
    EXPECT_EQ(after, held);  // verify wrote nothing

    // The changed sector alone is erased and sent in full, 65536 bytes for one differing byte. The
    // other three are left as they are.
    const CliRun fast = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(fast.exit_code, 0) << describe(fast);
    EXPECT_EQ(tail(fast, 3)[0],
              "Sectors already holding the image: 3; programmed without erase: 0; erased and "
              "programmed: 1; bytes sent: 65536.");
    ASSERT_TRUE(read_file(cart, &after));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
}

// Onto a new cartridge and into the erased space a build grows into,
// flash only programs; a byte that needs a 0 turned to 1 costs its sector
// an erase.
TEST(CliFlash, ProgramsWithoutEraseWhereTheCartridgeAllowsIt)
{
    // The three steps share one cartridge file, and each starts from what the step before left in
    // it. The tally line tells how many sectors were kept, programmed or erased; the erase line in
    // the log must agree with it.
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    // No erased byte in it, so that every block of it is sent.
    std::vector<uint8_t> image = noise_bytes(0x40000, 8);
    // Erased flash reads 0xFF. With each 0xFF of the noise turned into 0x7F, bytes sent comes out
    // as whole sectors, such as 2 * 65536 = 131072.
    std::replace(image.begin(), image.end(), uint8_t(0xFF), uint8_t(0x7F));
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    // 0x30010 lies in the fourth sector, beyond the 0x20000 bytes of the first step, so this value
    // reaches the cartridge in the second step. It is fixed here because the third step depends on
    // which of its bits are 0.
    image[0x30010] = 0x01;

    struct Step {
        const char* name;
        size_t size;  // of image
        // Holds a single line, compared as the third from the end of the output.
        std::vector<std::string> tally;
        // Does two things: it makes the loop change the byte at 0x30010 before the flash, and it
        // asks for one erase line in place of none.
        bool erases;
    } steps[] = {
        {"new cartridge",
         0x20000,
         {"Sectors already holding the image: 0; programmed without erase: 2; erased and programmed: 0; "
          "bytes sent: 131072."},
         false},
        {"grown by 128 KiB",
         0x40000,
         {"Sectors already holding the image: 2; programmed without erase: 2; erased and programmed: 0; "
          "bytes sent: 131072."},
         false},
        // The cartridge holds 0x01 at 0x30010; the image now wants 0x02.
        {"a 0 turned to 1",
         0x40000,
         {"Sectors already holding the image: 3; programmed without erase: 0; erased and programmed: 1; "
          "bytes sent: 65536."},
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Programming can only turn a 1 into a 0. Going from 0x01 to 0x02 needs bit 1 to go from 0
        // to 1, so the fourth sector has to be erased first. The other direction on bit 0 would
        // have been possible without.
        if (step.erases)
            image[0x30010] = 0x02;
        // Takes the first step.size bytes, so the second step's file is the first one's with 128
        // KiB more at its end. The cast gives the iterator the signed offset it works with.
        const std::vector<uint8_t> file(image.begin(), image.begin() + static_cast<long>(step.size));
        ASSERT_TRUE(write_file(rom, file));
        const CliRun run = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
        ASSERT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(tail(run, 3), (std::vector<std::string>{step.tally[0], ">Success!", rule}));
        const std::vector<std::string> lines = run.lines();
        // Counted instead of searched for: one erase line for the step that erases, and none where
        // programming is enough.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cartridge is not empty,please wait erase..."),
                  step.erases ? 1 : 0);
        std::vector<uint8_t> held;
        ASSERT_TRUE(read_file(cart, &held));
        // Compares the file's own length; the cartridge file may be longer.
        EXPECT_TRUE(std::equal(file.begin(), file.end(), held.begin()));
    }
}

// A cartridge's bytes and the part of the report that depends on them. The part about the device
// and the flash chip is the same in both rows and is kept apart in the test.
struct InfoCase {
    const char* name;
    std::vector<uint8_t> cart;
    std::vector<std::string> game_lines;
};

// Compares the whole output line by line, so an extra, missing or moved line fails, the empty ones
// included.
TEST(CliInfo, PrintsTheReportAsPlainLines)
{
    // The empty strings are the blank lines that separate the sections. The flash size does not
    // follow the length of the cartridge file: the row without a header has a file of 1024 bytes
    // and still reports 32mbit, which is 4 MiB.
    const std::vector<std::string> device_lines = {
        "--Device information--", "Device: NGP-X V1.0 SIM", "", "--Flash cart information--",
        "Flash type: Juniper.",   "Flash size: 32mbit.",    ""};
    const std::vector<InfoCase> cases = {
        {"catalog number 7, Color",
         header_block(7, 0x10, "BASEBALL"),
         {"--Game cart information--", "Description: Pocket Sports Series - Baseball Stars (Euro, Jpn)",
          "Title: ポケットスポーツシリーズ ベースボール スターズ", "SIZE: 1024KB", "System: Color", rule}},
        // The report's line ends in a line break: an empty line follows.
        {"no header", erased(1024), {"Can not detected cartridge info", "", rule}},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), c.cart));
        const CliRun run = run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "info"}));
        // A cartridge without a header is a valid answer to info, so both rows end with status 0.
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        // The device part comes first and the row's own lines are put after it, in the order in
        // which they are printed.
        std::vector<std::string> expected = device_lines;
        expected.insert(expected.end(), c.game_lines.begin(), c.game_lines.end());
        EXPECT_EQ(run.lines(), expected) << describe(run);
        EXPECT_EQ(run.err, "");
    }
}

// One command line with what it must give. Its args hold placeholders in braces, which with_paths
// replaces for the folder of that run.
struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    // Tells two kinds of failure apart: 1 when a job was tried and did not succeed, 2 when the
    // arguments themselves were refused.
    int status;
    // Must equal a complete line of the output; part of a longer line does not count.
    std::string out_line;  // a line standard output must hold (empty: output must be empty)
    // May be a piece of the text. The row with both device choices gives only the end of its
    // message.
    std::string err_text;  // text standard error must hold (empty: stderr must be empty)
};

// The rows with status 1 report on standard output, as a job's log does, and those with status 2
// on standard error. As the other stream must be empty in each row, a message that moves from one
// stream to the other fails here.
TEST(CliStatus, FailuresAndUsageErrors)
{
    // Appended to most of the usage errors; the rows without it check a part of the message only.
    const std::string try_help = "Try 'kestrel-cli --help'.";
    const std::vector<StatusCase> cases = {
        {"info, no adapter", {"--device", "{empty}", "info"}, 1, "Can not found device.", ""},
        {"dump, no adapter", {"--device", "{empty}", "dump", "{dir}/out.ngp"}, 1, "Can not open device.", ""},
        {"flash, no adapter",
         {"--device", "{empty}", "flash", "{dir}/game.ngp"},
         1,
         "Can not open device.",
         ""},
        {"flash, missing file",
         {"--simulate={cart}", "flash", "{dir}/missing.ngp"},
         1,
         "open rom file error.",
         ""},
        {"flash, empty file",
         {"--simulate={cart}", "flash", "{dir}/empty.ngp"},
         1,
         "open rom file error.",
         ""},
        {"flash, a folder", {"--simulate={cart}", "flash", "{dir}"}, 1, "open rom file error.", ""},
        {"verify, no adapter",
         {"--device", "{empty}", "verify", "{dir}/game.ngp"},
         1,
         "Can not open device.",
         ""},
        {"verify, missing file",
         {"--simulate={cart}", "verify", "{dir}/missing.ngp"},
         1,
         "open rom file error.",
         ""},
        {"dump, folder missing", {"--simulate={cart}", "dump", "{dir}/no/out.ngp"}, 1, "Dump rom fail!", ""},
        {"unknown option",
         {"--frobnicate", "info"},
         2,
         "",
         "kestrel-cli: unknown option '--frobnicate'\n" + try_help},
        {"dump without FILE", {"--simulate", "dump"}, 2, "", "kestrel-cli: 'dump' needs a FILE\n" + try_help},
        {"flash without FILE", {"flash"}, 2, "", "kestrel-cli: 'flash' needs a FILE\n" + try_help},
        {"verify without FILE", {"verify"}, 2, "", "kestrel-cli: 'verify' needs a FILE\n" + try_help},
        {"identify without FILE", {"identify"}, 2, "", "kestrel-cli: 'identify' needs a FILE\n" + try_help},
        {"identify, an empty FILE",
         {"identify", "a.ngp", ""},
         2,
         "",
         "kestrel-cli: 'identify' needs a FILE\n" + try_help},
        {"--each with flash",
         {"flash", "--each", "a.ngp"},
         2,
         "",
         "kestrel-cli: --each is for dump only\n" + try_help},
        {"--full with verify",
         {"verify", "--full", "a.ngp"},
         2,
         "",
         "kestrel-cli: --full is for flash only\n" + try_help},
        {"empty FILE", {"dump", ""}, 2, "", "kestrel-cli: 'dump' needs a FILE\n" + try_help},
        {"dump --each without FOLDER",
         {"dump", "--each"},
         2,
         "",
         "kestrel-cli: 'dump --each' needs a FOLDER\n" + try_help},
        {"dump --each, an empty FOLDER",
         {"--each", "dump", ""},
         2,
         "",
         "kestrel-cli: 'dump --each' needs a FOLDER\n" + try_help},
        {"unknown command", {"erase"}, 2, "", "kestrel-cli: unknown command 'erase'\n" + try_help},
        {"extra argument", {"info", "more"}, 2, "", "kestrel-cli: unexpected argument 'more'\n" + try_help},
        {"two files",
         {"dump", "a.ngp", "b.ngp"},
         2,
         "",
         "kestrel-cli: unexpected argument 'b.ngp'\n" + try_help},
        {"no command", {"--simulate"}, 2, "", "kestrel-cli: no command given"},
        {"--device without DIR", {"info", "--device"}, 2, "", "--device needs the folder"},
        {"both device choices",
         {"--device", "{empty}", "--simulate", "info"},
         2,
         "",
         "cannot be used together"},
        {"help", {"--help"}, 0, "Usage: kestrel-cli [--device DIR | --simulate[=CART]] COMMAND [FILE]", ""},
        {"version", {"dump", "--version"}, 0, "kestrel-cli 1.0", ""},
        {"version, short", {"-v"}, 0, "kestrel-cli 1.0", ""},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder per row, removed before the next one starts, so the checks for leftover files
        // at the end speak of this row alone.
        TempDir dir;
        // A folder with no files in it, for the rows that need a volume without an adapter.
        fs::create_directory(dir.file("empty-volume"));
        ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
        const CliRun run = run_cli(cli_call(with_paths(c.args, dir)));
        EXPECT_EQ(run.exit_code, c.status) << describe(run);
        const std::vector<std::string> lines = run.lines();
        if (c.out_line.empty()) {
            // A usage error must not put anything into the output that a script might read.
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.out_line), lines.end()) << describe(run);
        }
        if (c.err_text.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err_text), std::string::npos) << describe(run);
        }
        // A job that ran ends with the window's result line and separator.
        if (c.status == 1 && c.args.back() != "info") {
            // Compares the two last lines in order: the result, then the separator. A failing info
            // is exempt, as it prints a report and not a job's log.
            EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule})) << describe(run);
        }
        // Nothing is left behind.
        EXPECT_FALSE(file_exists(dir.file("out.ngp")));
        // A dump into a folder that does not exist fails; it must not create the folder instead.
        EXPECT_FALSE(file_exists(dir.file("no")));
    }
}

// A ROM file that reads shorter than its recorded size is flashed neither
// in part nor at all: the cartridge file stays as it was.
TEST(CliStatus, RomFileThatCannotBeReadWholeIsNotFlashed)
{
    const std::string rom = file_that_reads_short();
    // Whether such a file exists depends on the system, so its lack skips the test.
    if (rom.empty())
        GTEST_SKIP() << "no file on this system reads shorter than its recorded size";
    TempDir dir;
    // The cartridge is full of known bytes beforehand. Comparing the whole file afterwards would
    // reveal a single erased or programmed sector.
    const std::vector<uint8_t> cart = noise_bytes(0x400000, 8);
    ASSERT_TRUE(write_file(dir.file("cart.bin"), cart));
    // --force: the file has no cartridge header either, and that is asked about first.
    const CliRun run = run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "flash", "--force", rom}));
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::vector<std::string> lines = run.lines();
    // Stops the test before lines.size() - 3 could wrap below zero.
    ASSERT_GE(lines.size(), 3u) << describe(run);
    // The third line from the end gives the reason, in front of the result and the separator. Only
    // its start is fixed.
    EXPECT_EQ(lines[lines.size() - 3].rfind("The ROM file could not be read whole (", 0), 0u)
        << describe(run);
    EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule}));
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(dir.file("cart.bin"), &after));
    EXPECT_TRUE(after == cart) << "nothing was erased";
}

// A dump that cannot succeed, as there is no adapter in the folder, must not cost the user the
// earlier dump under the same name.
TEST(CliStatus, FailedDumpKeepsTheExistingFile)
{
    TempDir dir;
    fs::create_directory(dir.file("empty-volume"));
    // Three bytes, unlike anything a dump would write, so that a truncated or replaced file is
    // told from an untouched one.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(write_file(dir.file("out.ngp"), old));
    const CliRun run = run_cli(cli_call({"--device", dir.file("empty-volume"), "dump", dir.file("out.ngp")}));
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(dir.file("out.ngp"), &kept));
    EXPECT_EQ(kept, old);
}

// File names beyond ASCII reach the filesystem as the user typed them (on
// Windows through the wide command line and the wide file calls), and the
// log shows them as given.
TEST(CliFileNames, NamesBeyondAsciiWork)
{
    TempDir dir;
    // Spelled as UTF-8 bytes, which does not depend on how the source is read. Keep a character
    // that is no hex digit after each run of escapes, or the compiler takes it into the last one.
    const std::string rom = dir.file("\xe6\xb8\xb8\xe6\x88\x8f \xc3\xbc.ngp");  // "游戏 ü.ngp"
    const std::string out = dir.file("\xe5\xaf\xbc\xe5\x87\xba-\xc3\xa9.ngp");  // "导出-é.ngp"
    const std::string cart = dir.file("cart.bin");
    const std::vector<uint8_t> image = rom_image(0x20000, 21);
    ASSERT_TRUE(write_file(rom, image));

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    const std::vector<std::string> lines = flash.lines();
    // The whole line has to match byte for byte, so a name that was converted and lost a character
    // on the way fails.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FILE: " + rom), lines.end()) << describe(flash);

    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", out}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(out, &back));
    // The image has 0x20000 bytes, yet the dump has 4 MiB: the size of a cartridge that no table
    // knows is that of its chips.
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    std::vector<std::string> expected = {"cart.bin", "\xe5\xaf\xbc\xe5\x87\xba-\xc3\xa9.ngp",
                                         "\xe6\xb8\xb8\xe6\x88\x8f \xc3\xbc.ngp"};
    std::sort(expected.begin(), expected.end());
    // The cartridge file, the ROM file and the dump, and nothing else: a name written in a wrong
    // encoding would show up here as another entry.
    EXPECT_EQ(list_dir(dir.path()), expected);
}

// The file a dump into a folder takes: named after the game, a free name
// when that one is taken, the same path with a trailing separator; the
// line that names it comes once the file is there. (Two images under one
// name: the folder holding the first is no backup of the second.)
TEST(CliDumpFolder, NamedAfterTheGameAndNeverReplacingAFile)
{
    // Dumps two images with the same title into one folder, where the name with (2) is taken from
    // the start. The first gets the plain name, the second has to pass over both and gets (3).
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const std::string taken = (backups / "MY_GAME (2).ngc").string();
    ASSERT_TRUE(write_file(taken, {'o', 'l', 'd'}));

    // The title MY/GAME holds a separator, which must turn into an underscore and not into a
    // subfolder.
    const struct {
        // As given on the command line. The second run adds a "/", and the path it prints must
        // still be the same as without.
        std::string folder;
        std::string chosen;
        std::vector<uint8_t> image;
    } runs[] = {
        {backups.string(), (backups / "MY_GAME.ngc").string(), rom_image(0x10000, 5, "MY/GAME")},
        {backups.string() + "/", (backups / "MY_GAME (3).ngc").string(), rom_image(0x10000, 6, "MY/GAME")},
    };
    for (const auto& r : runs) {
        const std::vector<uint8_t>& image = r.image;
        // Writing the cartridge file anew is how the cartridge is changed between two runs.
        ASSERT_TRUE(write_file(cart, image));
        const CliRun run = run_cli(cli_call({"--simulate=" + cart, "dump", r.folder}));
        ASSERT_EQ(run.exit_code, 0) << describe(run);
        const std::vector<std::string> lines = run.lines();
        // Exactly one such line: a name announced early and then changed would give a second one.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dump file: " + r.chosen), 1) << describe(run);
        // Then the sums, the result and the rule.
        const std::vector<std::string> last = tail(run, 5);
        // The last five lines are the name, the success line, the sums, the result and the rule.
        // The first two are compared here.
        EXPECT_EQ(std::vector<std::string>(last.begin(), last.begin() + 2),
                  (std::vector<std::string>{"Dump file: " + r.chosen, "Dump rom success!"}))
            << describe(run);
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(r.chosen, &back)) << r.chosen;
        // The dump may be larger than the image, as it can cover the whole chip, but it must not
        // be shorter, since the comparison below reads image.size() bytes.
        ASSERT_GE(back.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    }
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(taken, &kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{'o', 'l', 'd'}));
    // The file that was there, and the two dumps.
    EXPECT_EQ(list_dir(backups.string()).size(), 3u) << "no temporary file";
}

// The name comes from the cartridge, so without an adapter there is none to choose: the log must
// not name a dump file, and the folder must stay empty.
TEST(CliDumpFolder, WithoutAdapterNoNameAndNoFile)
{
    TempDir dir;
    fs::create_directory(dir.file("empty-volume"));
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const CliRun run = run_cli(cli_call({"--device", dir.file("empty-volume"), "dump", backups.string()}));
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    // The system's words for the missing status file differ by platform.
    std::vector<std::string> lines = run.lines();
    // Ends at the parenthesis, where the system's own words begin.
    const std::string why =
        "No adapter at " + dir.file("empty-volume") + ": its file X-BRIDGE.DMP cannot be read (";
    // Comes before the access to lines[1], and fixes the number of lines for the comparison below.
    ASSERT_EQ(lines.size(), 5u) << describe(run);
    EXPECT_EQ(lines[1].rfind(why, 0), 0u) << describe(run);
    // Once its start has been checked, the line is cut down to that start, so that the whole
    // output can be compared as one list on either platform.
    lines[1] = why;
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Can not open device.", why,
                         "Check the folder given with --device: it must be the adapter's volume, mounted and "
                         "writable.",
                         ">Failure!", rule}))
        << describe(run);
    // No temporary file either.
    EXPECT_TRUE(list_dir(backups.string()).empty());
}

// identify reads files only: a block for each, an empty line between two,
// status 1 unless every one is a known good dump. The blocks' lines for
// every kind of file are the engine's tests.
TEST(CliIdentify, ABlockForEachFile)
{
    TempDir dir;
    const std::string game = dir.file("game.ngc");
    // 0x10000 bytes, which is the 65536 of the size line below.
    ASSERT_TRUE(write_file(game, rom_image(0x10000, 8, "MY GAME")));
    const std::string missing = dir.file("missing.ngp");
    // An adapter option is no reason to touch a cartridge file.
    const std::string cart = dir.file("cart.bin");

    const CliRun run = run_cli(cli_call({"--simulate=" + cart, "identify", game, missing}));
    // One missing file would be enough for status 1, and the first file is no known good dump
    // either.
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::vector<std::string> lines = run.lines();
    // The first block has six lines and the second two, with an empty line between them. The count
    // has to hold before the lines are looked at by index.
    ASSERT_EQ(lines.size(), 9u) << describe(run);
    EXPECT_EQ(lines[0], "File: " + game);
    EXPECT_EQ(lines[1], "Size: 65536 bytes");
    EXPECT_EQ(lines[2].rfind("CRC-32: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("SHA-1: ", 0), 0u);
    EXPECT_EQ(lines[4], "Not a known good dump and not in the game database.");
    EXPECT_EQ(lines[5], "Header: title \"MY GAME\", Color cartridge.");
    // Separates the two blocks. None follows the last one, or there would be a tenth line.
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "File: " + missing);
    EXPECT_EQ(lines[8].rfind("Cannot read the file: ", 0), 0u);
    EXPECT_EQ(run.err, "");
    // Identify took the --simulate option without making the cartridge file, which other commands
    // do when it is missing.
    EXPECT_FALSE(file_exists(cart));
}

// A 32 KiB cartridge the game database knows by its header: "3D Engine V2
// (PD)". With the database's image CRC-32 the whole image matches its row;
// other seeds give other images under the same name.
std::vector<uint8_t> engine_cart(uint32_t seed, bool database_crc)
{
    // Handed over by pointer, so that a null pointer can stand for no wanted CRC-32 at all. In
    // that case the seed decides what the image holds.
    const uint32_t image_crc = 0x0d47aa91;
    return cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73,
                      database_crc ? &image_crc : nullptr, seed);
}

// The database's name with the extension. The header's title alone, 3DENGINE, would give another
// file name.
const std::string engine_file = "3D Engine V2 (PD).ngc";

// A second dump of one cartridge into a folder adds no copy; a different
// image under the same name (the header's title) still gets a file of its
// own.
TEST(CliDumpFolder, AnImageTheFolderHoldsIsAlreadyBackedUp)
{
    // The steps run against one folder that fills up as they go: a new image adds a file, a known
    // one adds a line that names the file holding it. The last step returns to the first image, so
    // an older file has to be found as well as the newest.
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const std::vector<uint8_t> first = rom_image(0x10000, 5, "MY GAME");
    const std::vector<uint8_t> other = rom_image(0x10000, 6, "MY GAME");
    const std::string first_name = "MY GAME.ngc";
    const std::string second_name = "MY GAME (2).ngc";

    const struct Step {
        // Points at one of the two images above, which therefore have to outlive the table.
        const std::vector<uint8_t>* cart;
        std::string line;  // the line before the check line
        // In the order list_dir gives them: the name with (2) comes first because a space (0x20)
        // sorts before a dot (0x2E).
        std::vector<std::string> files;
    } steps[] = {
        {&first, "Dump rom success!", {first_name}},
        {&first, "Same as " + (backups / first_name).string() + ", already backed up.", {first_name}},
        {&other, "Dump rom success!", {second_name, first_name}},
        {&other,
         "Same as " + (backups / second_name).string() + ", already backed up.",
         {second_name, first_name}},
        {&first,
         "Same as " + (backups / first_name).string() + ", already backed up.",
         {second_name, first_name}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        ASSERT_TRUE(write_file(cart, *step.cart));
        const CliRun run = run_cli(cli_call({"--simulate=" + cart, "dump", backups.string()}));
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        // The step's own line, the CRC line, the result and the rule. An image that is already
        // backed up ends in success like a new one.
        const std::vector<std::string> last = tail(run, 4);
        ASSERT_EQ(last.size(), 4u) << describe(run);
        EXPECT_EQ(last[0], step.line) << describe(run);
        EXPECT_EQ(last[1].rfind("Image CRC-32: ", 0), 0u);
        EXPECT_EQ(std::vector<std::string>(last.begin() + 2, last.end()),
                  (std::vector<std::string>{">Success!", rule}));
        // The exact listing is what proves that no copy was added and no temporary file left.
        EXPECT_EQ(list_dir(backups.string()), step.files);
    }
    // The pairs hold copies of the names and images, and the list lives until the loop ends. Both
    // files are read once more at the end, to show that the later steps did not write over them.
    for (const auto& [name, image] : {std::pair{first_name, first}, std::pair{second_name, other}}) {
        std::vector<uint8_t> kept;
        ASSERT_TRUE(read_file((backups / name).string(), &kept));
        ASSERT_GE(kept.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), kept.begin())) << name;
    }
}

// The test finds out when the program waits by counting this text on standard error, so it has to
// match the program's prompt to the letter. The key that ends the input differs between the
// systems.
const std::string next_prompt =
#ifdef _WIN32
    "Insert the next cartridge and press Enter (Ctrl-Z and Enter to finish).";
#else
    "Insert the next cartridge and press Enter (Ctrl-D to finish).";
#endif

// A pile of cartridges in one run: the test changes the cartridge between
// two and presses Enter through a pipe; while the test holds the adapter one
// dump fails, and the batch goes on; the end of input ends it with the
// summary.
TEST(CliDumpEach, OneCartridgeAfterAnotherThenTheSummary)
{
    // Four cartridges go through one process. The first is dumped without a key press, and each
    // Enter starts the next. Waiting for the nth prompt is what keeps test and program in step:
    // when it shows, the dump before it is over and the cartridge file may be changed.
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    // The image the database knows, so its file takes the database's name. It is put in again as
    // the fourth cartridge, to be recognized as already backed up.
    const std::vector<uint8_t> listed = engine_cart(1, true);
    const std::vector<uint8_t> homebrew = rom_image(0x10000, 5, "HOMEBREW");
    ASSERT_TRUE(write_file(cart, listed));

    CliCall call = cli_call({"--simulate=" + cart, "dump", "--each", backups.string()});
    // Gives the test the writing end of the child's standard input. Without it there would be
    // nobody to press Enter.
    call.stdin_pipe = true;
    CliProcess batch(call);
    // The count is that of the whole run so far, hence 1, 2, 3 and 4 in this test. What follows <<
    // is evaluated only on failure, so finish() does not end the batch when the prompt has come.
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 1)) << describe(batch.finish());
    {
        // Another program's job on the adapter, while this cartridge is dumped.
        const host::ClaimResult held = host::lock_file(cart);
        // Without the lock the second dump would succeed and the rest of the test would make no
        // sense.
        ASSERT_TRUE(held.held);
        ASSERT_TRUE(batch.write_input("\n"));
        // Waited for inside the block: the lock has to be held until the dump has failed, and the
        // end of the block then gives it back for the third cartridge.
        ASSERT_TRUE(batch.wait_for_error(next_prompt, 2)) << describe(batch.finish());
    }
    // The program is waiting for Enter at this point, so it does not read the file while it is
    // being replaced.
    ASSERT_TRUE(write_file(cart, homebrew));
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 3)) << describe(batch.finish());
    ASSERT_TRUE(write_file(cart, listed));
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 4)) << describe(batch.finish());
    // The end of input at a prompt finishes the batch. It adds no fifth cartridge.
    batch.close_input();
    const CliRun run = batch.finish();

    // One failure among the four is enough for status 1, though the batch ran to its end.
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    // Used for cartridges 1 and 4, which hold the same image and so get the same verdict.
    const std::string listed_check =
        "not a known good dump; the CRC-32 matches the game database entry \"3D Engine V2 (PD)\".";
    // Six lines: the totals, one for each of the four cartridges, and the rule.
    EXPECT_EQ(tail(run, 6),
              (std::vector<std::string>{
                  "Cartridges: 4, failed: 1.", "1. " + (backups / engine_file).string() + ": " + listed_check,
                  "2. Failed; no file was written.",
                  "3. " + (backups / "HOMEBREW.ngc").string() +
                      ": not a known good dump and not in the game database.",
                  "4. " + (backups / engine_file).string() + ", already backed up: " + listed_check, rule}))
        << describe(run);
    const std::vector<std::string> lines = run.lines();
    // The failed dump says why, and exactly once: the dumps before and after it found the adapter
    // free.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.rfind("The adapter is in use by another Kestrel job", 0) == 0;
                            }),
              1)
        << describe(run);
    // Two files out of four cartridges, as the second failed and the fourth was there already. '3'
    // sorts before 'H'.
    EXPECT_EQ(list_dir(backups.string()), (std::vector<std::string>{engine_file, "HOMEBREW.ngc"}));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file((backups / "HOMEBREW.ngc").string(), &kept));
    ASSERT_GE(kept.size(), homebrew.size());
    EXPECT_TRUE(std::equal(homebrew.begin(), homebrew.end(), kept.begin()));
}

// run_cli is used without an input pipe here, so the program meets the end of input at its first
// prompt. The cartridge that is already in must have been dumped by then, and the summary must
// still come.
TEST(CliDumpEach, AtTheEndOfInputAtOnceOneCartridge)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    ASSERT_TRUE(write_file(cart, engine_cart(1, true)));

    const CliRun run = run_cli(cli_call({"--simulate=" + cart, "dump", "--each", backups.string()}));
    EXPECT_EQ(run.exit_code, 0) << describe(run);
    // The prompt is shown once, after the first cartridge, and is not repeated when there is no
    // more input.
    EXPECT_EQ(occurrences(run.err, next_prompt), 1) << describe(run);
    const std::vector<std::string> last = tail(run, 3);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], "Cartridges: 1, failed: 0.");
    // Only the start is compared: the number and the file's path. The verdict after it is covered
    // by the test of the pile.
    EXPECT_EQ(last[1].rfind("1. " + (backups / engine_file).string() + ": ", 0), 0u) << describe(run);
    EXPECT_EQ(list_dir(backups.string()), std::vector<std::string>{engine_file});

    // Not a folder: nothing is read, nothing written.
    const CliRun file = run_cli(cli_call({"--simulate=" + cart, "dump", "--each", dir.file("out.ngc")}));
    EXPECT_EQ(file.exit_code, 1) << describe(file);
    EXPECT_EQ(file.out, "");
    // Position 0 means that the message comes first on standard error, with nothing such as a
    // prompt before it.
    EXPECT_EQ(file.err.find("kestrel-cli: " + dir.file("out.ngc") + " is not a folder"), 0u)
        << describe(file);
    EXPECT_FALSE(file_exists(dir.file("out.ngc")));
}

// "3D Engine V2 (PD)": the game database knows its header's CRC-32 (32 KiB)
// and its image's, so a dump of it is named after it.
std::vector<uint8_t> engine_demo_image()
{
    // The same CRC-32 values as in engine_cart, but without a seed of its own, for the tests that
    // need just one such image.
    const uint32_t image_crc = 0x0d47aa91;
    return cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73, &image_crc);
}
const char engine_demo_name[] = "3D Engine V2 (PD).ngc";

// A dump slowed down enough to be caught while it reads.
CliCall slow_dump(const std::string& cart, const std::string& target)
{
    // Replaces the environment that cli_call may have set with this one variable. It is given to
    // the child process alone, so other runs of the test program keep their speed.
    CliCall call = cli_call({"--simulate=" + cart, "dump", target});
    call.env = {"KESTREL_SIM_LATENCY_US=10000"};
    return call;
}

// Gives the path from the first line that names the dump file; the 11 characters cut off are the
// length of "Dump file: ".
std::string dump_file_line(const CliRun& run)
{
    for (const std::string& line : run.lines())
        if (line.rfind("Dump file: ", 0) == 0)
            return line.substr(11);
    // No such line gives an empty string, which is no path a test expects and so fails its
    // comparison.
    return std::string();
}

// Two dumps of the same game into one folder at once, each on an adapter of
// its own: both files are kept, and each names its own. (Two images under
// one name, the header's title: the second of one image would find the
// first already backed up.)
TEST(CliDumpFolder, TwoDumpsAtOnceIntoOneFolderKeepBothFiles)
{
    // Both processes must be reading at the same time, so that neither finds the other's file when
    // it starts. The names are settled as the files are put in place, and the test does not say
    // which of the two gets the plain one.
    TempDir dir;
    // The null pointer leaves the database's image CRC-32 out, so both are named after the title
    // in the header. Seeds 1 and 2 make them differ.
    const std::vector<uint8_t> images[] = {
        cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73, nullptr, 1),
        cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73, nullptr, 2)};
    ASSERT_TRUE(write_file(dir.file("a.bin"), images[0]));
    ASSERT_TRUE(write_file(dir.file("b.bin"), images[1]));
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);

    CliProcess first(slow_dump(dir.file("a.bin"), backups.string()));
    // The size line is the sign that the dump has begun; the second one is started only then.
    ASSERT_TRUE(first.wait_for_output("Cartridge size:"));
    CliProcess second(slow_dump(dir.file("b.bin"), backups.string()));
    ASSERT_TRUE(second.wait_for_output("Cartridge size:"));
    // Checked once the second dump has begun as well. Had the first ended by now, the two would
    // have run one after the other and the test would prove nothing.
    EXPECT_TRUE(first.running()) << "the two dumps overlap";
    // The list is evaluated from left to right. While the test waits for the first, the second
    // goes on in its own process.
    const CliRun runs[] = {first.finish(), second.finish()};

    const std::vector<std::string> names = {(backups / "3DENGINE.ngc").string(),
                                            (backups / "3DENGINE (2).ngc").string()};
    // Also fails when neither log names a file, since both strings are then empty.
    EXPECT_NE(dump_file_line(runs[0]), dump_file_line(runs[1]));
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(runs[i].exit_code, 0) << describe(runs[i]);
        const std::string written = dump_file_line(runs[i]);
        EXPECT_TRUE(written == names[0] || written == names[1]) << describe(runs[i]);
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(written, &back)) << written;
        // Compared in full, length included: the header is in the database, so the dump is as long
        // as the image, 32768 bytes, and not as long as the chip.
        EXPECT_TRUE(back == images[i]) << written;
    }
    EXPECT_EQ(list_dir(backups.string()).size(), 2u);
}

// A file some other program makes under the dump's name while the dump
// reads is kept; the image goes to the next free name, and the log names it.
TEST(CliDumpFolder, AFileMadeUnderTheNameDuringTheDumpIsKept)
{
    // Tried with a folder, where the program picks the name, and with a file name that the user
    // chose. In both the foreign file wins, but the log words it differently, as only the second
    // case departs from what was asked for.
    const struct {
        const char* name;
        bool into_folder;
    } cases[] = {{"dump into a folder", true}, {"dump to a file name", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::vector<uint8_t> image = engine_demo_image();
        ASSERT_TRUE(write_file(dir.file("cart.bin"), image));
        const fs::path backups = dir.file("backups");
        fs::create_directory(backups);
        const std::string target = c.into_folder ? backups.string() : (backups / "out.ngc").string();
        // The name this dump is bound to take: the database's in a folder, else the target itself.
        const std::string taken = c.into_folder ? (backups / engine_demo_name).string() : target;
        const std::string written = c.into_folder ? (backups / "3D Engine V2 (PD) (2).ngc").string()
                                                  : (backups / "out (2).ngc").string();
        const std::vector<uint8_t> other = {'o', 't', 'h', 'e', 'r'};

        CliProcess dump(slow_dump(dir.file("cart.bin"), target));
        // The file must appear while the dump is under way. Made before the start, it would be an
        // existing file, which is a different case.
        ASSERT_TRUE(dump.wait_for_output("Cartridge size:"));
        ASSERT_TRUE(write_file(taken, other));
        const CliRun run = dump.finish();
        ASSERT_EQ(run.exit_code, 0) << describe(run);

        std::vector<uint8_t> kept, back;
        ASSERT_TRUE(read_file(taken, &kept));
        EXPECT_EQ(kept, other);
        ASSERT_TRUE(read_file(written, &back)) << describe(run);
        EXPECT_TRUE(back == image);
        const std::vector<std::string> lines = run.lines();
        // Into a folder the usual line with the other name is enough. For a chosen name, the log
        // has to explain why the image is somewhere else.
        const std::string said = c.into_folder ? "Dump file: " + written
                                               : taken +
                                                     " was created by another program during the dump "
                                                     "and is kept; the image was written to " +
                                                     written + ".";
        EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << describe(run);
        // The foreign file and the dump: the temporary file must be gone although its first name
        // was taken.
        EXPECT_EQ(list_dir(backups.string()).size(), 2u);
    }
}

// A dump into a folder is named after a known game only when the image is
// that game's: a header that merely carries its catalogue number gives the
// header's own title.
TEST(CliDumpFolder, NamedAfterAGameOnlyWhenTheImageIsIt)
{
    // Noise under a header whose catalogue number is 37. The number alone must not be enough to
    // name the dump after a game, since the rest of the image is not that game's.
    std::vector<uint8_t> baseball_header = noise_bytes(0x10000, 9);
    const std::vector<uint8_t> header = header_block(37, 0x10, "BASEBALL");
    std::copy(header.begin(), header.end(), baseball_header.begin());
    const struct {
        const char* name;
        std::vector<uint8_t> cart;
        // Expected both as the path in the log and as the only file in the folder.
        const char* file_name;
        const char* check;  // the end of the last line before the result
    } cases[] = {
        {"the database's CRC-32", engine_demo_image(), engine_demo_name,
         "the CRC-32 matches the database entry \"3D Engine V2 (PD)\"."},
        {"only the catalogue number", baseball_header, "BASEBALL.ngc",
         "not a known good dump and not in the game database."},
        {"a game no table lists", rom_image(0x10000, 5, "MY GAME"), "MY GAME.ngc",
         "not a known good dump and not in the game database."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), c.cart));
        const fs::path backups = dir.file("backups");
        fs::create_directory(backups);
        const CliRun run =
            run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "dump", backups.string()}));
        ASSERT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(dump_file_line(run), (backups / c.file_name).string()) << describe(run);
        EXPECT_EQ(list_dir(backups.string()), std::vector<std::string>{c.file_name});
        // The last three lines are the check, the result and the rule.
        const std::string check = tail(run, 3)[0];
        // Compares the end of the line only, as the sums in front of it depend on the image.
        EXPECT_EQ(check.substr(check.size() - std::strlen(c.check)), c.check) << describe(run);
    }
}

// A dump onto the adapter's own volume is refused before anything is read
// or sent, and the adapter's files stay as they were; beside the folder
// standing in for it, on the same disk, a dump works.
TEST(CliDumpAdapterVolume, RefusedBeforeAnythingIsRead)
{
    // The cases share one folder that stands in for the adapter. As a refused dump must change
    // nothing, its files are compared after each case with what was written here, and the next
    // case starts from the same state.
    TempDir dir;
    const std::string adapter = dir.file("NGP");
    fs::create_directory(adapter);
    fs::create_directory(fs::path(adapter) / "saves");
    std::vector<uint8_t> status(0x8400, 0);
    // Copies the 11 characters of the text to offset 0x8000 without the closing zero. The block
    // has 0x8400 bytes, so they fit.
    std::memcpy(status.data() + 0x8000, "NGP-TEST V1", 11);
    const std::vector<uint8_t> window = noise_bytes(0x400000, 3);
    const std::string status_file = (fs::path(adapter) / "X-BRIDGE.DMP").string();
    const std::string window_file = (fs::path(adapter) / "DUMP.ROM").string();
    const std::string command_file = (fs::path(adapter) / "CMD.CMD").string();
    ASSERT_TRUE(write_file(status_file, status));
    ASSERT_TRUE(write_file(window_file, window));
    // Empty at the start, so a command sent to the adapter would show as bytes in it.
    ASSERT_TRUE(write_file(command_file, {}));
    ASSERT_TRUE(write_file(dir.file("cart.bin"), engine_demo_image()));
    const std::string refusal = ": The adapter's volume takes no other files.";

    const struct {
        const char* name;
        std::vector<std::string> args;
        // The path as the refusal must print it. For the folder itself that is the folder, because
        // no file name has been chosen yet.
        std::string target;  // as the refusal names it
    } cases[] = {
        {"its folder", {"--device", adapter, "dump", adapter}, adapter},
        {"its status file", {"--device", adapter, "dump", status_file}, status_file},
        {"a folder on it",
         {"--device", adapter, "dump", (fs::path(adapter) / "saves" / "x.ngp").string()},
         (fs::path(adapter) / "saves" / "x.ngp").string()},
        {"the simulated adapter's volume",
         {"--simulate=" + dir.file("cart.bin"), "dump", "/kestrel-sim/NGP/x.ngp"},
         "/kestrel-sim/NGP/x.ngp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(cli_call(c.args));
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        // The whole output is compared: the refusal comes first, with no line about the cartridge
        // before it, which shows that the check precedes the reading.
        EXPECT_EQ(run.lines(), (std::vector<std::string>{"Cannot write " + c.target + refusal,
                                                         "Dump rom fail!", ">Failure!", rule}))
            << describe(run);
        std::vector<uint8_t> now;
        ASSERT_TRUE(read_file(status_file, &now));
        EXPECT_TRUE(now == status);
        ASSERT_TRUE(read_file(window_file, &now));
        EXPECT_TRUE(now == window);
        ASSERT_TRUE(read_file(command_file, &now));
        EXPECT_TRUE(now.empty()) << "nothing sent";
        // Capitals sort before small letters, so saves comes last.
        EXPECT_EQ(list_dir(adapter),
                  (std::vector<std::string>{"CMD.CMD", "DUMP.ROM", "X-BRIDGE.DMP", "saves"}))
            << "nothing left";
        EXPECT_TRUE(list_dir((fs::path(adapter) / "saves").string()).empty());
    }

    const CliRun beside = run_cli(cli_call({"--device", adapter, "dump", dir.file("beside.ngp")}));
    EXPECT_EQ(beside.exit_code, 0) << describe(beside);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dir.file("beside.ngp"), &back));
    EXPECT_TRUE(back == window);
}

// Checks the refusal without an adapter and with one, and then that --force lifts it. In both
// refusals the message comes before anything is written.
TEST(CliFlashHeader, AFileWithoutHeaderIsRefusedUnlessForced)
{
    TempDir dir;
    fs::create_directory(dir.file("empty-volume"));
    const std::string cart = dir.file("cart.bin");
    const std::string raw = dir.file("raw.ngp");
    const std::vector<uint8_t> bytes = noise_bytes(0x8000, 9);
    ASSERT_TRUE(write_file(raw, bytes));
    // Three bytes are too few to hold a header, so the check must also cope with a file that ends
    // early.
    ASSERT_TRUE(write_file(dir.file("tiny.ngp"), {'C', 'O', 'P'}));
    // Begins with a space because the file's path is put in front of it.
    const std::string refusal =
        " has no cartridge header, so the console will not start it; nothing was written. "
        "Give --force to flash it anyway.";

    // Refused before the adapter is even looked for: no job line at all.
    for (const std::string& file : {raw, dir.file("tiny.ngp")}) {
        const CliRun run = run_cli(cli_call({"--device", dir.file("empty-volume"), "flash", file}));
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        // There is no adapter in this folder. Had it been looked for first, the job's line about
        // the device would be here.
        EXPECT_EQ(run.out, "") << describe(run);
        EXPECT_EQ(run.err.find("kestrel-cli: " + file + refusal), 0u) << describe(run);
    }
    const std::vector<uint8_t> old_game = header_block(7, 0x00, "BASEBALL");
    ASSERT_TRUE(write_file(cart, old_game));
    const CliRun refused = run_cli(cli_call({"--simulate=" + cart, "flash", raw}));
    EXPECT_EQ(refused.exit_code, 1) << describe(refused);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(cart, &kept));
    // The size is tested first, and && keeps the comparison from reading past the end of a shorter
    // file.
    EXPECT_TRUE(kept.size() >= old_game.size() && std::equal(old_game.begin(), old_game.end(), kept.begin()))
        << "the cartridge keeps its game";

    // The option is accepted before the command, between command and file, and after the file. The
    // type spelled out for the first element gives the list its element type, which is why the
    // others can do with braces.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--simulate=" + cart, "flash", "--force", raw},
          {"--force", "--simulate=" + cart, "flash", raw},
          {"--simulate=" + cart, "flash", raw, "--force"}}) {
        const CliRun forced = run_cli(cli_call(args));
        // The status is what tells the places of the option apart: from the second round on, the
        // cartridge already holds these bytes.
        ASSERT_EQ(forced.exit_code, 0) << describe(forced);
        EXPECT_EQ(tail(forced, 2), (std::vector<std::string>{">Success!", rule}));
        std::vector<uint8_t> memory;
        ASSERT_TRUE(read_file(cart, &memory));
        ASSERT_GE(memory.size(), bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin()));
    }
}

// One command without a file and one with. Both are refused as usage errors, status 2, before any
// device is needed.
TEST(CliFlashHeader, ForceIsForFlashOnly)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--force", "info"}, {"dump", "--force", "out.ngp"}}) {
        const CliRun run = run_cli(cli_call(args));
        EXPECT_EQ(run.exit_code, 2) << describe(run);
        EXPECT_EQ(run.err.find("kestrel-cli: --force is for flash and restore-save only"), 0u)
            << describe(run);
    }
}

// The catalogue beside the executable translates the jobs' lines and the
// result, as in the window; kestrel-cli.exe reads it as well.
TEST(CliCatalogue, TranslatesWhenBesideTheExecutable)
{
    std::string catalogue = KESTREL_TEST_CATALOGUE;
    // The path is fixed when the tests are built and is empty when there was no tool to make the
    // catalogue.
    if (catalogue.empty())
        GTEST_SKIP() << "this build has no Chinese catalogue (no lrelease)";
#ifdef _WIN32
    // A path of the build, on the Linux side: wine shows / as drive Z:.
    std::replace(catalogue.begin(), catalogue.end(), '/', '\\');
    // A path such as /build/x.qm becomes Z:\build\x.qm.
    catalogue = "Z:" + catalogue;
    const char* name = "kestrel-cli.exe";
#else
    const char* name = "kestrel-cli";
#endif
    TempDir dir;
    // The program is copied, so that the catalogue can be put beside this copy. The executable
    // that the other tests run has none added and keeps its English lines.
    const std::string exe = dir.file(name);
    // u8path takes the names as UTF-8, whatever the system's code page is.
    fs::copy_file(fs::u8path(cli_path()), fs::u8path(exe));
    fs::copy_file(fs::u8path(catalogue), fs::u8path(dir.file("harrow_chs.qm")));
    fs::create_directory(fs::u8path(dir.file("other-volume")));
    // The status file is there and can be read but does not identify an adapter, which gives
    // another reason than a missing file does.
    ASSERT_TRUE(write_file(dir.file("other-volume/X-BRIDGE.DMP"), {'n', 'o'}));
    // The ROM file is not created. The device is what the log complains about, so its absence does
    // not matter here.
    CliCall call = cli_call({"--device", dir.file("other-volume"), "flash", dir.file("game.ngp")});
    // Without this the runner would start the program at cli_path().
    call.exe = exe;
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    // The reason and the advice are translated with the path and the option name put in their
    // places; the rule is the same in both languages.
    EXPECT_EQ(run.lines(),
              (std::vector<std::string>{
                  "无法打开设备。",
                  dir.file("other-volume") + " 处没有适配器：其文件 X-BRIDGE.DMP 中没有适配器的识别信息。",
                  "请检查 --device 指定的文件夹：它必须是适配器的卷，且已挂载并可写。", ">失败！", rule}))
        << describe(run);

    // Keeps the copied executable and changes the arguments only, to check that usage errors are
    // translated as well.
    call.args = {"--frobnicate"};
    const CliRun usage = run_cli(call);
    EXPECT_EQ(usage.exit_code, 2) << describe(usage);
    // Compared in full, unlike the English usage errors: the program's name and the option stay as
    // they are, and both lines end with a line break.
    EXPECT_EQ(usage.err, "kestrel-cli: 未知选项“--frobnicate”\n请尝试“kestrel-cli --help”。\n")
        << describe(usage);
}

}  // namespace
