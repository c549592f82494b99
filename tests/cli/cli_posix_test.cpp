// kestrel-cli end to end where Linux has more to test: Ctrl-C and SIGTERM,
// the progress bar on a terminal, names that are not UTF-8, lost standard
// output, a read-only cartridge file.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace cli_test;
namespace fs = std::filesystem;

struct InterruptCase {
    const char* name;
    std::vector<std::string> args;
    const char* after;       // the line after which Ctrl-C is pressed
    const char* latency_us;  // slow enough that the command is still running
    const char* err_text;
    bool existing_file;  // the dump's FILE exists before
    int signal = SIGINT;
};

// The line a stopped job ends with, before its result: what it means.
std::string stopped_line(const InterruptCase& c)
{
    return c.args[1] == "dump" ? "Dump stopped; no file was written."
                               : "Flash stopped: the cartridge is only partly written and must be flashed "
                                 "again before use.";
}

// Ctrl-C (twice, to show that the second one does not kill either) stops
// the command cleanly: status 1, no file, nothing but the cartridge file in
// the folder.
TEST(CliInterrupt, CtrlCStopsAtTheNextStep)
{
    const std::vector<InterruptCase> cases = {
        {"dump",
         {"--simulate={cart}", "dump", "{dir}/out.ngp"},
         "Cartridge size:",
         "1000",
         "Stopping...",
         false},
        {"dump over a file",
         {"--simulate={cart}", "dump", "{dir}/out.ngp"},
         "Cartridge size:",
         "1000",
         "Stopping...",
         true},
        {"flash",
         {"--simulate={cart}", "flash", "{dir}/game.ngp"},
         "Cartridge is not empty",
         "2000",
         "Stopping...",
         false},
        {"dump ended by SIGTERM",
         {"--simulate={cart}", "dump", "{dir}/out.ngp"},
         "Cartridge size:",
         "1000",
         "Stopping...",
         true,
         SIGTERM},
    };
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
        ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(0x100000, 5)));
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
        EXPECT_EQ(tail(run, 3), (std::vector<std::string>{stopped_line(c), ">Failure!", rule}))
            << describe(run);
        EXPECT_NE(run.err.find(c.err_text), std::string::npos) << describe(run);
        EXPECT_EQ(list_dir(dir.path()), before);
        if (c.existing_file) {
            std::vector<uint8_t> kept;
            ASSERT_TRUE(read_file(dir.file("out.ngp"), &kept));
            EXPECT_EQ(kept, old);
        }
    }
}

// The report stops before its next command to the adapter: what it has
// shown stays, but no rule closes it as a whole report would be, and the
// status tells that it was interrupted.
TEST(CliInterrupt, CtrlCDuringInfoStopsTheReport)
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
    EXPECT_EQ(run.out.find("--Game cart information--"), std::string::npos) << describe(run);
    EXPECT_EQ(run.out.find(rule), std::string::npos) << describe(run);
    EXPECT_EQ(run.err, "Interrupted.\n") << describe(run);
}

// Ctrl-C ends a batch of dumps with its summary: between two cartridges
// with the status of the dumps so far, during a dump with that dump stopped.
TEST(CliInterrupt, CtrlCEndsABatchWithItsSummary)
{
    const struct Case {
        const char* name;
        bool during_second_dump;
        int status;
        std::string second_line;  // the summary's line for the second cartridge, if any
        size_t files;
    } cases[] = {
        {"between two cartridges", false, 0, "", 1},
        {"during the second dump", true, 1, "2. Failed; no file was written.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Batch batch_folder;
        const std::string& cart = batch_folder.cart;
        const std::string& backups = batch_folder.backups;
        ASSERT_TRUE(write_file(batch_folder.cart, small_cartridge(7)));

        CliCall call = batch_folder.call();
        call.env = {"KESTREL_SIM_LATENCY_US=1000"};
        call.stdin_pipe = true;
        CliProcess batch(call);
        ASSERT_TRUE(batch.wait_for_error(next_prompt)) << describe(batch.finish());
        if (c.during_second_dump) {
            // 4 MiB: long enough to be stopped part way.
            ASSERT_TRUE(write_file(cart, header_block(0x1234, 0x00, "CART")));
            ASSERT_TRUE(batch.write_input("\n"));
            ASSERT_TRUE(batch.wait_for_output("Cartridge size:", 2)) << describe(batch.finish());
        }
        batch.send_signal(SIGINT);
        const CliRun run = batch.finish();

        EXPECT_EQ(run.signal, 0) << describe(run);
        EXPECT_EQ(run.exit_code, c.status) << describe(run);
        const std::vector<std::string> lines = run.lines();
        const auto summary =
            std::find(lines.begin(), lines.end(),
                      c.second_line.empty() ? "Cartridges: 1, failed: 0." : "Cartridges: 2, failed: 1.");
        ASSERT_NE(summary, lines.end()) << describe(run);
        ASSERT_EQ(lines.end() - summary, c.second_line.empty() ? 3 : 4) << describe(run);
        EXPECT_EQ(summary[1].rfind("1. ", 0), 0u);
        if (!c.second_line.empty()) {
            EXPECT_EQ(summary[2], c.second_line);
        }
        EXPECT_EQ(lines.back(), rule);
        EXPECT_EQ(occurrences(run.err, next_prompt), 1) << describe(run);
        EXPECT_EQ(list_dir(backups).size(), c.files);
    }
}

// An Enter pressed on the terminal while a cartridge is dumped answers no
// question: the next cartridge waits for the Enter pressed after the prompt.
// From a pipe, lines written ahead are answers and each starts a cartridge.
TEST(CliDumpEach, EnterTypedDuringADumpIsForgottenOnATerminalOnly)
{
    const struct Case {
        const char* name;
        bool terminal;
        int typed_during;  // the dump during which Enter is pressed
        size_t cartridges;
    } cases[] = {
        {"terminal, during the first dump", true, 1, 1},
        {"terminal, during the second dump", true, 2, 2},
        {"pipe, during the first dump", false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Batch batch_folder;
        ASSERT_TRUE(write_file(batch_folder.cart, small_cartridge(7)));

        CliCall call = batch_folder.call();
        // Slow enough that the dump still reads when Enter is pressed.
        call.env = {"KESTREL_SIM_LATENCY_US=3000"};
        call.stdin_on_terminal = c.terminal;
        call.stdin_pipe = !c.terminal;
        CliProcess batch(call);
        for (int dump = 1; dump <= c.typed_during; ++dump) {
            ASSERT_TRUE(batch.wait_for_output("Cartridge size:", dump)) << describe(batch.finish());
            if (dump == c.typed_during) {
                ASSERT_TRUE(batch.write_input("\n"));
            }
            ASSERT_TRUE(batch.wait_for_error(next_prompt, dump)) << describe(batch.finish());
            if (dump < c.typed_during) {
                ASSERT_TRUE(batch.write_input("\n"));
            }
        }
        // On a pipe the line written ahead starts the next cartridge by itself.
        ASSERT_TRUE(batch.wait_for_error(next_prompt, static_cast<int>(c.cartridges)))
            << describe(batch.finish());
        // Ctrl-D on a terminal, the end of the pipe otherwise.
        if (c.terminal) {
            ASSERT_TRUE(batch.write_input("\x04"));
        } else {
            batch.close_input();
        }
        const CliRun run = batch.finish();

        EXPECT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(occurrences(run.err, next_prompt), static_cast<int>(c.cartridges)) << describe(run);
        const std::string summary = "Cartridges: " + std::to_string(c.cartridges) + ", failed: 0.";
        const std::vector<std::string> lines = run.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), summary), lines.end()) << describe(run);
    }
}

// What a terminal shows once the program has drawn all it draws: each line
// as its last redraw (after the last carriage return) left it.
std::vector<std::string> screen_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    size_t column = 0;
    for (char c : text) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            line.clear();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    if (!line.empty())
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

bool matches(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

struct ProgressCase {
    const char* what;
    std::vector<std::string> args;
    const char* latency_us;
    std::vector<std::string> screen;  // what stays on the terminal, as patterns
    std::string while_running;        // a pattern some redraw matches ("" for none)
};

// On a terminal, standard error shows one line per phase that stays once the
// phase is done, with its time, and the job's whole time after the result;
// on a pipe it shows nothing, and standard output is the same either way.
TEST(CliProgress, OneLinePerPhaseOnATerminalOnly)
{
    const std::string rate = "  [0-9.]+ (B|KiB|MiB)/s";
    const std::string took = "  done in 0:0[0-9]";
    const std::vector<ProgressCase> cases = {
        {"dump of a cartridge no known dump vouches for",
         {"--simulate={cart}", "dump", "{dir}/out.ngp"},
         "0",
         {"Reading +4\\.0/4\\.0 MiB  100%" + rate + took,
          "Reading again +4\\.0/4\\.0 MiB  100%" + rate + took, "Total time: 0:0[0-9]"},
         ""},
        {"flash over a cartridge that holds only a header: its first sector erased",
         {"--simulate={cart}", "flash", "{dir}/game.ngp"},
         "0",
         {"Comparing +128\\.0/128\\.0 KiB  100%" + rate + took,
          "Erasing +1/1 sectors  100%  [0-9.]+ sectors/s" + took,
          "Programming +128\\.0/128\\.0 KiB  100%" + rate + took,
          "Verifying +128\\.0/128\\.0 KiB  100%" + rate + took, "Total time: 0:0[0-9]"},
         ""},
        // Slowed down so that the time left shows once a few steps have run.
        {"a slowed dump tells the time left",
         {"--simulate={cart}", "dump", "{dir}/out.ngp"},
         "200",
         {"Reading +4\\.0/4\\.0 MiB  100%" + rate + took,
          "Reading again +4\\.0/4\\.0 MiB  100%" + rate + took, "Total time: 0:0[0-9]"},
         "Reading +[0-9]\\.[0-9]/4\\.0 MiB  +[0-9]+%" + rate + "  0:0[0-9] left"},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(write_cart_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
        ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(0x20000, 3)));
        CliCall call = cli_call(with_paths(c.args, dir));
        call.env = {std::string("KESTREL_SIM_LATENCY_US=") + c.latency_us};
        call.stderr_on_terminal = true;
        const CliRun on_terminal = run_cli(call);
        ASSERT_EQ(on_terminal.exit_code, 0) << describe(on_terminal);
        const std::vector<std::string> screen = screen_lines(on_terminal.err);
        ASSERT_EQ(screen.size(), c.screen.size()) << describe(on_terminal);
        for (size_t i = 0; i < screen.size(); ++i)
            EXPECT_TRUE(matches(screen[i], c.screen[i])) << screen[i] << "\n  is not  " << c.screen[i];
        if (!c.while_running.empty()) {
            bool seen = false;
            std::string redraw;
            for (char ch : on_terminal.err + "\r") {
                if (ch != '\r' && ch != '\n') {
                    redraw += ch;
                    continue;
                }
                seen = seen || matches(redraw.substr(0, redraw.find_last_not_of(' ') + 1), c.while_running);
                redraw.clear();
            }
            EXPECT_TRUE(seen) << describe(on_terminal);
        }

        if (!c.while_running.empty())
            continue;  // slow, and told the same as the others on a pipe
        ASSERT_TRUE(write_cart_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
        call.stderr_on_terminal = false;
        const CliRun on_pipe = run_cli(call);
        ASSERT_EQ(on_pipe.exit_code, 0) << describe(on_pipe);
        EXPECT_EQ(on_pipe.err, "");
        EXPECT_EQ(on_terminal.lines(), on_pipe.lines());
    }
}

// Names given on the command line reach the filesystem byte for byte, also
// where they are not valid in the locale's encoding.
TEST(CliFileNames, BytesThatAreNotUtf8ReachTheFilesystem)
{
    TempDir dir;
    const std::string rom_name = "rom-\xff\xfe.ngp";
    const std::string out_name = "out-caf\xe9.ngp";
    const std::vector<uint8_t> image = rom_image(0x20000, 9);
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
    int err;            // to a full disk: the reason said; to a pipe: the status
};

// When standard output cannot take the log (a full disk), the program says
// so and exits 1; a dump still finishes its file. A reader that went away
// (a closed pipe) is said nothing of: the job runs to its end without being
// killed and the status is the job's own, 0 only for one that succeeded.
TEST(CliStandardOutput, LostOutputIsSaidAndFails)
{
    const std::vector<LostOutputCase> cases = {
        {"version to a full disk", {"--version"}, true, ENOSPC},
        {"help to a closed pipe", {"--help"}, false, 0},
        {"info to a full disk", {"--simulate={cart}", "info"}, true, ENOSPC},
        {"info to a closed pipe", {"--simulate={cart}", "info"}, false, 0},
        {"dump to a closed pipe", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, false, 0},
        {"dump to a full disk", {"--simulate={cart}", "dump", "{dir}/out.ngp"}, true, ENOSPC},
        {"a failed flash to a closed pipe", {"--simulate={cart}", "flash", "{dir}/missing.ngp"}, false, 1},
    };
    for (const LostOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("cart.bin"), with_cart_marker(header_block(0x1234, 0x00, "CART"))));
        CliCall call = cli_call(with_paths(c.args, dir));
        if (c.to_full_disk)
            call.stdout_file = "/dev/full";
        else
            call.stdout_reader_gone = true;
        const CliRun run = run_cli(call);
        EXPECT_EQ(run.signal, 0) << describe(run);
        if (c.to_full_disk) {
            EXPECT_EQ(run.exit_code, 1) << describe(run);
            EXPECT_EQ(run.err, "kestrel-cli: cannot write standard output: " +
                                   std::generic_category().message(c.err) + "\n")
                << describe(run);
        } else {
            EXPECT_EQ(run.exit_code, c.err) << describe(run);
            EXPECT_EQ(run.err, "") << describe(run);
        }
        if (c.args.back() == "{dir}/out.ngp") {
            std::vector<uint8_t> back;
            EXPECT_TRUE(read_file(dir.file("out.ngp"), &back));
            EXPECT_EQ(back.size(), 0x400000u);
        }
    }
}

// The superuser writes whatever the permissions say: its child drops that
// power for the call (setpriv, from util-linux).
bool bound_by_permissions(CliCall* call)
{
    return geteuid() != 0 || through_setpriv(call, {"--bounding-set=-dac_override"});
}

TEST(CliOneJobPerAdapter, ReadOnlyCartridgeFileServesInfoAndDump)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    std::vector<uint8_t> memory = noise_bytes(0x400000, 41);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "READONLY", 4);
    std::copy(header.begin(), header.end(), memory.begin());
    ASSERT_TRUE(write_cart_file(cart, memory));
    ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(0x20000, 42)));
    ASSERT_EQ(chmod(cart.c_str(), 0444), 0);

    CliCall info = cli_call({"--simulate=" + cart, "info"});
    CliCall dump = cli_call({"--simulate=" + cart, "dump", dir.file("copy.ngp")});
    CliCall flash = cli_call({"--simulate=" + cart, "flash", dir.file("game.ngp")});
    if (!bound_by_permissions(&info) || !bound_by_permissions(&dump) || !bound_by_permissions(&flash))
        GTEST_SKIP() << "no way to run without the superuser's power over permissions";

    const CliRun report = run_cli(info);
    EXPECT_EQ(report.exit_code, 0) << describe(report);
    EXPECT_NE(report.out.find("Title: READONLY"), std::string::npos) << describe(report);

    const CliRun copy = run_cli(dump);
    EXPECT_EQ(copy.exit_code, 0) << describe(copy);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dir.file("copy.ngp"), &back));
    EXPECT_EQ(back, memory);

    // The cartridge takes the Flash in memory, as it was told before the
    // job, and the file stays as it was.
    const CliRun write = run_cli(flash);
    EXPECT_EQ(write.exit_code, 0) << describe(write);
    EXPECT_EQ(write.err, "kestrel-cli: " + cart +
                             " cannot be written (Permission denied): it is only read, and what is "
                             "written to the cartridge stays in memory until the program ends.\n")
        << describe(write);
    EXPECT_EQ(write.out.find("partly written"), std::string::npos) << describe(write);
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(cart, &after));
    EXPECT_EQ(after, with_cart_marker(memory));
    chmod(cart.c_str(), 0644);
}

// A dump stopped while it reads shows how far it got, never its reading
// as done: neither the phase's end nor the next phase is drawn.
TEST(CliProgress, AStoppedDumpDoesNotDrawItsEnd)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "dump", dir.file("out.ngp")});
    call.env = {"KESTREL_SIM_LATENCY_US=1000"};
    call.stderr_on_terminal = true;
    call.interrupt_after = "Cartridge size:";
    const CliRun run = run_cli(call);
    ASSERT_TRUE(run.interrupted) << describe(run);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const size_t stopping = run.err.find("Stopping...");
    ASSERT_NE(stopping, std::string::npos) << describe(run);
    for (const char* drawn : {"100%", "done in", "Reading again"})
        EXPECT_EQ(run.err.find(drawn, stopping), std::string::npos) << drawn << "\n" << describe(run);
}

// A second process rewrites the ROM file, alternating between two builds,
// while flash reads it: a run either flashes one whole build, or refuses
// the file before anything is erased and leaves the cartridge as it was.
TEST(CliFlash, ARomFileRewrittenWhileItIsReadIsNotFlashed)
{
    TempDir dir;
    const std::string rom = dir.file("game.ngp");
    const std::vector<uint8_t> builds[2] = {rom_image(0x100000, 61), rom_image(0x100000, 62)};
    ASSERT_TRUE(write_file(rom, builds[0]));
    ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Rewrites the file in place, 64 KiB at a time, until it is killed.
        const int fd = open(rom.c_str(), O_WRONLY);
        for (unsigned n = 0; fd >= 0; ++n) {
            const std::vector<uint8_t>& build = builds[n % 2];
            for (size_t at = 0; at < build.size(); at += 0x10000)
                if (pwrite(fd, build.data() + at, 0x10000, static_cast<off_t>(at)) < 0)
                    _exit(1);
        }
        _exit(1);
    }

    int refused = 0;
    for (int run_number = 0; run_number < 6; ++run_number) {
        SCOPED_TRACE(run_number);
        std::vector<uint8_t> before;
        ASSERT_TRUE(read_file(dir.file("cart.bin"), &before));
        const CliRun run = run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "flash", rom}));
        std::vector<uint8_t> after;
        ASSERT_TRUE(read_file(dir.file("cart.bin"), &after));
        after.resize(std::max(after.size(), builds[0].size()), 0xFF);
        const std::vector<uint8_t> held(after.begin(), after.begin() + static_cast<long>(builds[0].size()));
        if (run.exit_code == 0) {
            EXPECT_TRUE(held == builds[0] || held == builds[1]) << "a success flashed one whole build";
        } else {
            EXPECT_EQ(run.exit_code, 1) << describe(run);
            const std::vector<std::string> lines = run.lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "The ROM file changed while it was read; nothing was erased."),
                      lines.end())
                << describe(run);
            after.resize(before.size());
            EXPECT_TRUE(after == before) << "the cartridge as it was";
            ++refused;
        }
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_GT(refused, 0) << "a file rewritten all the time is seen changing";
}

}  // namespace
