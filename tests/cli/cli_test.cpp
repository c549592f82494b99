// kestrel-cli end to end: the real executable on the simulated adapter (a
// virtual cartridge file) or on folders standing in for an adapter volume.
#include "cli_runner.h"
#include "report/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string rule(40, '-');

std::vector<uint8_t> erased(size_t n)
{
    return std::vector<uint8_t>(n, 0xFF);
}

// The last n lines of a run's standard output.
std::vector<std::string> tail(const CliRun& run, size_t n)
{
    std::vector<std::string> lines = run.lines();
    if (lines.size() > n)
        lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
    return lines;
}

std::string describe(const CliRun& run)
{
    return "exit " + std::to_string(run.exit_code) + ", signal " + std::to_string(run.signal) +
           "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

// Replaces the placeholders of a table row with this test's paths.
std::vector<std::string> with_paths(std::vector<std::string> args, const TempDir& dir)
{
    for (auto& a : args) {
        const auto put = [&](const std::string& key, const std::string& value) {
            const size_t at = a.find(key);
            if (at != std::string::npos)
                a.replace(at, key.size(), value);
        };
        put("{dir}", dir.path());
        put("{empty}", dir.file("empty-volume"));
        put("{cart}", dir.file("cart.bin"));
    }
    return args;
}

TEST(CliRoundTrip, FlashThenDumpGivesTheImageBack)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    const std::string dumped = dir.file("dumped.ngp");
    // Not a whole number of 64 KiB steps, with an unknown header.
    const size_t image_size = 200000;
    std::vector<uint8_t> image = noise_bytes(image_size, 42);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    ASSERT_TRUE(write_file(rom, image));

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_EQ(flash.err, "");  // no terminal, no progress
    const std::vector<std::string> flash_lines = flash.lines();
    ASSERT_GE(flash_lines.size(), 4u) << describe(flash);
    EXPECT_EQ(flash_lines[0], "Flashing cartridge,please wait ...");
    EXPECT_EQ(flash_lines[1], "FILE: " + rom);
    EXPECT_EQ(flash_lines[2], "SIZE: 195KB");
    EXPECT_EQ(tail(flash, 2), (std::vector<std::string>{">Success!", rule}));

    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", dumped}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(tail(dump, 2), (std::vector<std::string>{">Success!", rule}));

    // The size of an unknown cartridge comes from its chips: 4 MiB.
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dumped, &back));
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + image_size, back.end()),
              erased(back.size() - image_size));
}

struct InfoCase {
    const char* name;
    std::vector<uint8_t> cart;
    std::vector<std::string> game_lines;
};

TEST(CliInfo, PrintsTheReportAsPlainLines)
{
    const std::vector<std::string> device_lines = {
        "--Device information--", "Device: NGP-X V1.0 SIM", "",
        "--Flash cart information--", "Flash type: Juniper.", "Flash size: 32mbit.", ""};
    const std::vector<InfoCase> cases = {
        {"catalog number 7, Color", header_block(7, 0x10, "BASEBALL"),
         {"--Game cart information--",
          "Description: Pocket Sports Series - Baseball Stars (Euro, Jpn)",
          "Title: ポケットスポーツシリーズ ベースボール スターズ", "SIZE: 1024KB",
          "System: Color", rule}},
        // The report's line ends in a line break: an empty line follows.
        {"no header", erased(1024), {"Can not detected cartridge info", "", rule}},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), c.cart));
        const CliRun run = run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "info"}));
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        std::vector<std::string> expected = device_lines;
        expected.insert(expected.end(), c.game_lines.begin(), c.game_lines.end());
        EXPECT_EQ(run.lines(), expected) << describe(run);
        EXPECT_EQ(run.err, "");
    }
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_line;  // a line standard output must hold (empty: output must be empty)
    std::string err_text;  // text standard error must hold (empty: stderr must be empty)
};

TEST(CliStatus, FailuresAndUsageErrors)
{
    const std::string try_help = "Try 'kestrel-cli --help'.";
    const std::vector<StatusCase> cases = {
        {"info, no adapter", {"--device", "{empty}", "info"}, 1, "Can not found device.", ""},
        {"dump, no adapter", {"--device", "{empty}", "dump", "{dir}/out.ngp"}, 1, "Can not open device.", ""},
        {"flash, no adapter", {"--device", "{empty}", "flash", "{dir}/game.ngp"}, 1, "Can not open device.", ""},
        {"flash, missing file", {"--simulate={cart}", "flash", "{dir}/missing.ngp"}, 1, "open rom file error.", ""},
        {"flash, empty file", {"--simulate={cart}", "flash", "{dir}/empty.ngp"}, 1, "open rom file error.", ""},
        {"flash, a folder", {"--simulate={cart}", "flash", "{dir}"}, 1, "open rom file error.", ""},
        {"dump, folder missing", {"--simulate={cart}", "dump", "{dir}/no/out.ngp"}, 1, "Dump rom fail!", ""},
        {"unknown option", {"--frobnicate", "info"}, 2, "", "kestrel-cli: unknown option '--frobnicate'\n" + try_help},
        {"dump without FILE", {"--simulate", "dump"}, 2, "", "kestrel-cli: 'dump' needs a FILE\n" + try_help},
        {"flash without FILE", {"flash"}, 2, "", "kestrel-cli: 'flash' needs a FILE\n" + try_help},
        {"empty FILE", {"dump", ""}, 2, "", "kestrel-cli: 'dump' needs a FILE\n" + try_help},
        {"unknown command", {"erase"}, 2, "", "kestrel-cli: unknown command 'erase'\n" + try_help},
        {"extra argument", {"info", "more"}, 2, "", "kestrel-cli: unexpected argument 'more'\n" + try_help},
        {"two files", {"dump", "a.ngp", "b.ngp"}, 2, "", "kestrel-cli: unexpected argument 'b.ngp'\n" + try_help},
        {"no command", {"--simulate"}, 2, "", "kestrel-cli: no command given"},
        {"--device without DIR", {"info", "--device"}, 2, "", "--device needs the folder"},
        {"both device choices", {"--device", "{empty}", "--simulate", "info"}, 2, "", "cannot be used together"},
        {"help", {"--help"}, 0, "Usage: kestrel-cli [--device DIR | --simulate[=CART]] COMMAND [FILE]", ""},
        {"version", {"dump", "--version"}, 0, "kestrel-cli 1.0", ""},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.file("empty-volume"));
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
            EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule})) << describe(run);
        }
        // Nothing is left behind.
        EXPECT_FALSE(file_exists(dir.file("out.ngp")));
        EXPECT_FALSE(file_exists(dir.file("no")));
    }
}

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

struct InterruptCase {
    const char* name;
    std::vector<std::string> args;
    const char* after;        // the line after which Ctrl-C is pressed
    const char* latency_us;   // slow enough that the command is still running
    const char* err_text;
    bool existing_file;       // the dump's FILE exists before
    int signal = SIGINT;
};

// Ctrl-C (twice, to show that the second one does not kill either) stops
// the command cleanly: status 1, no file, nothing but the cartridge file in
// the folder.
TEST(CliInterrupt, CtrlCStopsAtTheNextStep)
{
    const std::vector<InterruptCase> cases = {
        {"dump", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, "Cartridge size:", "1000", "Stopping...", false},
        {"dump over a file", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, "Cartridge size:", "1000", "Stopping...", true},
        {"flash", {"--simulate={cart}", "flash", "{dir}/game.ngp"}, "Cartridge is not empty", "2000", "Stopping...", false},
        {"dump ended by SIGTERM", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, "Cartridge size:", "1000", "Stopping...", true, SIGTERM},
    };
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
        ASSERT_TRUE(write_file(dir.file("game.ngp"), noise_bytes(0x100000, 5)));
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        if (c.existing_file) {
            ASSERT_TRUE(write_file(dir.file("out.ngp"), old));
        }
        const std::vector<std::string> before = list_dir(dir.path());

        CliCall call = cli_call(with_paths(c.args, dir));
        call.env = {std::string("KESTREL_SIM_LATENCY_US=") + c.latency_us};
        call.interrupt_after = c.after;
        call.interrupts = 2;
        call.interrupt_signal = c.signal;
        const CliRun run = run_cli(call);

        ASSERT_TRUE(run.interrupted) << describe(run);
        EXPECT_EQ(run.signal, 0) << describe(run);
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(tail(run, 2), (std::vector<std::string>{">Failure!", rule})) << describe(run);
        EXPECT_NE(run.err.find(c.err_text), std::string::npos) << describe(run);
        EXPECT_EQ(list_dir(dir.path()), before);
        if (c.existing_file) {
            std::vector<uint8_t> kept;
            ASSERT_TRUE(read_file(dir.file("out.ngp"), &kept));
            EXPECT_EQ(kept, old);
        }
    }
}

// The report cannot stop between its commands: it runs to its end, and the
// status tells that it was interrupted.
TEST(CliInterrupt, CtrlCDuringInfoLetsTheReportFinish)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(7, 0x10, "BASEBALL")));
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "info"});
    call.env = {"KESTREL_SIM_LATENCY_US=150000"};
    call.interrupt_after = "--Device information--";
    call.interrupts = 2;
    const CliRun run = run_cli(call);
    ASSERT_TRUE(run.interrupted) << describe(run);
    EXPECT_EQ(run.signal, 0) << describe(run);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_EQ(tail(run, 2), (std::vector<std::string>{"System: Color", rule})) << describe(run);
    EXPECT_NE(run.err.find("Interrupted."), std::string::npos) << describe(run);
}

TEST(CliProgress, ShownOnATerminalOnly)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "dump", dir.file("out.ngp")});
    call.stderr_on_terminal = true;
    const CliRun on_terminal = run_cli(call);
    ASSERT_EQ(on_terminal.exit_code, 0) << describe(on_terminal);
    EXPECT_NE(on_terminal.err.find("/4194304 bytes"), std::string::npos) << describe(on_terminal);
    EXPECT_NE(on_terminal.err.find("100/100 100%"), std::string::npos) << describe(on_terminal);

    call.stderr_on_terminal = false;
    const CliRun on_pipe = run_cli(call);
    ASSERT_EQ(on_pipe.exit_code, 0) << describe(on_pipe);
    EXPECT_EQ(on_pipe.err, "");
    // The log lines are the same either way: the bar never reaches stdout.
    EXPECT_EQ(on_terminal.lines(), on_pipe.lines());
}

// The catalogue beside the executable translates the jobs' lines and the
// result, as in the window.
TEST(CliCatalogue, TranslatesWhenBesideTheExecutable)
{
    TempDir dir;
    const std::string exe = dir.file("kestrel-cli");
    fs::copy_file(KESTREL_CLI_PATH, exe);
    fs::copy_file(KESTREL_TEST_CATALOGUE, dir.file("harrow_chs.qm"));
    fs::create_directory(dir.file("empty-volume"));
    CliCall call = cli_call({"--device", dir.file("empty-volume"), "flash", dir.file("game.ngp")});
    call.exe = exe;
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_EQ(run.lines(), (std::vector<std::string>{"无法打开设备。", ">失败！", rule})) << describe(run);
}

// Names given on the command line reach the filesystem byte for byte, also
// where they are not valid in the locale's encoding.
TEST(CliFileNames, BytesThatAreNotUtf8ReachTheFilesystem)
{
    TempDir dir;
    const std::string rom_name = "rom-\xff\xfe.ngp";
    const std::string out_name = "out-caf\xe9.ngp";
    const std::vector<uint8_t> image = noise_bytes(0x20000, 9);
    ASSERT_TRUE(write_file(dir.file(rom_name), image));
    const std::string cart = dir.file("cart.bin");

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", dir.file(rom_name)}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", dir.file(out_name)}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);

    std::vector<std::string> expected = {"cart.bin", out_name, rom_name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_dir(dir.path()), expected);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dir.file(out_name), &back));
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
}

struct LostOutputCase {
    const char* name;
    std::vector<std::string> args;
    bool to_full_disk;  // else a pipe nobody reads
    int err;
};

// When standard output cannot take the log (a full disk, a reader that went
// away), the program says so and exits 1; a closed pipe does not kill it,
// and a dump still finishes its file.
TEST(CliStandardOutput, LostOutputIsSaidAndFails)
{
    const std::vector<LostOutputCase> cases = {
        {"version to a full disk", {"--version"}, true, ENOSPC},
        {"help to a closed pipe", {"--help"}, false, EPIPE},
        {"info to a full disk", {"--simulate={cart}", "info"}, true, ENOSPC},
        {"dump to a closed pipe", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, false, EPIPE},
        {"dump to a full disk", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, true, ENOSPC},
    };
    for (const LostOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CliCall call = cli_call(with_paths(c.args, dir));
        if (c.to_full_disk)
            call.stdout_file = "/dev/full";
        else
            call.stdout_reader_gone = true;
        const CliRun run = run_cli(call);
        EXPECT_EQ(run.signal, 0) << describe(run);
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(run.err, "kestrel-cli: cannot write standard output: " + std::generic_category().message(c.err) +
                               "\n")
            << describe(run);
        if (c.args.back() == "{dir}/out.ngp") {
            std::vector<uint8_t> back;
            EXPECT_TRUE(read_file(dir.file("out.ngp"), &back));
            EXPECT_EQ(back.size(), 0x400000u);
        }
    }
}

}  // namespace
