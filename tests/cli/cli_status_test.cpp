// kestrel-cli end to end: exit statuses and usage errors, names beyond
// ASCII, identify. These run on Linux and, with kestrel-cli.exe, under
// wine.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "host/file_lock.h"
#include "support/cart_blocks.h"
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

// One run of the table below. The placeholders {dir}, {empty} and {cart} in args are filled in by
// with_paths once the row has a temporary folder of its own, so a row can be written down before
// any path exists.
struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    // In this table 0 stands for help and version, 1 for a job that ran and failed, 2 for a
    // command line that was refused.
    int status;
    // Compared as a whole line, at whatever place it stands in the output.
    std::string out_line;  // a line standard output must hold (empty: output must be empty)
    // Searched for as a substring, so it may span a line break or leave out the start of a
    // message.
    std::string err_text;  // text standard error must hold (empty: stderr must be empty)
};

// Walks the table with a fresh folder and a fresh process per row. Both streams are checked in
// each row: the text has to be on the expected stream, and a stream with no expected text has to
// be silent.
TEST(CliStatus, FailuresAndUsageErrors)
{
    // Joined to a message with "\n" in the rows below, which also proves that the hint stands on
    // the line right after the message.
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
        // Made inside the loop: a file left by one row cannot hide or cause a failure in the next.
        TempDir dir;
        fs::create_directory(dir.file("empty-volume"));
        // Zero bytes long. It exists and can be opened, yet the row that flashes it expects the
        // same line as for a missing file.
        ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
        const CliRun run = run_cli(cli_call(with_paths(c.args, dir)));
        EXPECT_EQ(run.exit_code, c.status) << describe(run);
        const std::vector<std::string> lines = run.lines();
        if (c.out_line.empty()) {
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
            // The info row is left out by the condition because it also ends with status 1 but is
            // not expected to print a result line.
            EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule})) << describe(run);
        }
        // Nothing is left behind.
        EXPECT_FALSE(file_exists(dir.file("out.ngp")));
        // The row that dumps to {dir}/no/out.ngp must fail without making the missing folder on
        // the way.
        EXPECT_FALSE(file_exists(dir.file("no")));
    }
}

// A ROM file that reads shorter than its recorded size is flashed neither
// in part nor at all: the cartridge file stays as it was.
TEST(CliStatus, RomFileThatCannotBeReadWholeIsNotFlashed)
{
    // An empty string means that the system offers no such file, and the test is then skipped, not
    // failed.
    const std::string rom = file_that_reads_short();
    if (rom.empty())
        GTEST_SKIP() << "no file on this system reads shorter than its recorded size";
    TempDir dir;
    // 0x400000 bytes are 4 MiB, filled with noise: an erase or a partial write anywhere in the
    // file would show in the comparison at the end.
    const std::vector<uint8_t> cart = noise_bytes(0x400000, 8);
    ASSERT_TRUE(write_file(dir.file("cart.bin"), cart));
    // --force: the file has no cartridge header either, and that is asked about first.
    const CliRun run = run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "flash", "--force", rom}));
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::vector<std::string> lines = run.lines();
    ASSERT_GE(lines.size(), 3u) << describe(run);
    // rfind with position 0 tests for a prefix. The reason in the parentheses is left open.
    EXPECT_EQ(lines[lines.size() - 3].rfind("The ROM file could not be read whole (", 0), 0u)
        << describe(run);
    EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule}));
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(dir.file("cart.bin"), &after));
    EXPECT_TRUE(after == cart) << "nothing was erased";
}

// The dump fails because the folder given as the adapter is empty. The file already standing under
// the target's name must come through with its old bytes, neither truncated nor removed.
TEST(CliStatus, FailedDumpKeepsTheExistingFile)
{
    TempDir dir;
    fs::create_directory(dir.file("empty-volume"));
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
    // The UTF-8 bytes are spelled as escapes. A hex escape takes in all hex digits that follow, so
    // it matters that a space, a dot or a dash comes after each run here; a letter from a to f
    // would become part of the number. The space also tests the quoting of the argument.
    const std::string rom = dir.file("\xe6\xb8\xb8\xe6\x88\x8f \xc3\xbc.ngp");  // "游戏 ü.ngp"
    const std::string out = dir.file("\xe5\xaf\xbc\xe5\x87\xba-\xc3\xa9.ngp");  // "导出-é.ngp"
    const std::string cart = dir.file("cart.bin");
    const std::vector<uint8_t> image = rom_image(0x20000, 21);
    ASSERT_TRUE(write_file(rom, image));

    // The cartridge file does not exist yet. The flash makes it, and the dump below reads it back
    // in a second process.
    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    const std::vector<std::string> lines = flash.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FILE: " + rom), lines.end()) << describe(flash);

    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", out}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(out, &back));
    // Also guards the comparison below, which reads image.size() bytes from back without a check
    // of its own.
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    std::vector<std::string> expected = {"cart.bin", "\xe5\xaf\xbc\xe5\x87\xba-\xc3\xa9.ngp",
                                         "\xe6\xb8\xb8\xe6\x88\x8f \xc3\xbc.ngp"};
    // Strings compare by unsigned bytes, so 'c' (0x63) comes before 0xe5 and 0xe5 before 0xe6. The
    // full listing also proves that no temporary file stayed behind.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_dir(dir.path()), expected);
}

// identify reads files only: a block for each, an empty line between two,
// status 1 unless every one is a known good dump. The blocks' lines for
// every kind of file are the engine's tests.
TEST(CliIdentify, ABlockForEachFile)
{
    TempDir dir;
    const std::string game = dir.file("game.ngc");
    ASSERT_TRUE(write_file(game, rom_image(0x10000, 8, "MY GAME")));
    // Not created on purpose: the second block has to report a file that cannot be read.
    const std::string missing = dir.file("missing.ngp");
    // An adapter option is no reason to touch a cartridge file.
    const std::string cart = dir.file("cart.bin");

    const CliRun run = run_cli(cli_call({"--simulate=" + cart, "identify", game, missing}));
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::vector<std::string> lines = run.lines();
    // Six lines for the readable file, the empty line, and two for the missing one: 6 + 1 + 2 = 9.
    ASSERT_EQ(lines.size(), 9u) << describe(run);
    EXPECT_EQ(lines[0], "File: " + game);
    EXPECT_EQ(lines[1], "Size: 65536 bytes");
    // The prefix is enough here, since the sums themselves depend on the generated image.
    EXPECT_EQ(lines[2].rfind("CRC-32: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("SHA-1: ", 0), 0u);
    EXPECT_EQ(lines[4], "Not a known good dump and not in the game database.");
    EXPECT_EQ(lines[5], "Header: title \"MY GAME\", Color cartridge.");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "File: " + missing);
    EXPECT_EQ(lines[8].rfind("Cannot read the file: ", 0), 0u);
    // The unreadable file is reported in its block on standard output, not as an error of the
    // program.
    EXPECT_EQ(run.err, "");
    // The cartridge file named by --simulate did not exist before, so its absence now shows that
    // the simulated adapter was left alone.
    EXPECT_FALSE(file_exists(cart));
}

}  // namespace
