// kestrel-cli end to end on the simulated adapter: a flash and a dump that
// give the image back, the Flash procedures, the Info report, and the header
// check before a flash. These run on Linux and, with kestrel-cli.exe, under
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

// Flashes noise under a valid header, dumps the cartridge to a second file and compares the two.
// No cartridge file exists beforehand, so the first run starts on a new cartridge and the dump
// reads what that run left in cart.bin.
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
    // The header replaces the first bytes of the noise. Without it the flash would be refused, as
    // no run here gives --force.
    std::copy(header.begin(), header.end(), image.begin());
    ASSERT_TRUE(write_file(rom, image));

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_EQ(flash.err, "");  // no terminal, no progress
    const std::vector<std::string> flash_lines = flash.lines();
    // Stops the test before the fixed indexes below, which would read past the end of a shorter
    // log.
    ASSERT_GE(flash_lines.size(), 4u) << describe(flash);
    EXPECT_EQ(flash_lines[0], "Flashing cartridge,please wait ...");
    EXPECT_EQ(flash_lines[1], "FILE: " + rom);
    // 200000 / 1024 is 195.3, and the log drops the fraction.
    EXPECT_EQ(flash_lines[2], "SIZE: 195KB");
    EXPECT_EQ(tail(flash, 2), (std::vector<std::string>{">Success!", rule}));

    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "dump", dumped}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(tail(dump, 2), (std::vector<std::string>{">Success!", rule}));

    // The size of an unknown cartridge comes from its chips: 4 MiB.
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dumped, &back));
    // Must hold before the comparisons below: std::equal takes its length from image alone and
    // would read past the end of a shorter dump.
    ASSERT_EQ(back.size(), 0x400000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    // The remaining 4194304 - 200000 = 3994304 bytes must read as erased, so the flash put nothing
    // behind the image.
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + image_size, back.end()), erased(back.size() - image_size));
}

// The default flash compares first and writes only what differs; --full
// does the whole procedure; verify compares and writes nothing.
TEST(CliFlash, FastFullAndVerify)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    std::vector<uint8_t> image = noise_bytes(200000, 7);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    ASSERT_TRUE(write_file(rom, image));

    // The cartridge is new here, yet --full announces an erase all the same. The default flash of
    // a new cartridge, tested further down, prints no such line.
    const CliRun full = run_cli(cli_call({"--simulate=" + cart, "flash", "--full", rom}));
    ASSERT_EQ(full.exit_code, 0) << describe(full);
    ASSERT_GE(full.lines().size(), 4u);
    EXPECT_EQ(full.lines()[3], "Cartridge is not empty,please wait erase...");
    std::vector<uint8_t> held;
    ASSERT_TRUE(read_file(cart, &held));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), held.begin()));
    // The whole procedure erases 256 KiB for this size.
    EXPECT_EQ(std::vector<uint8_t>(held.begin() + 200000, held.begin() + 0x40000), erased(0x40000 - 200000));

    const CliRun again = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(again.exit_code, 0) << describe(again);
    // The four sectors the image touches all match, the last one only partly filled by it, so
    // nothing is sent.
    EXPECT_EQ(
        tail(again, 3),
        (std::vector<std::string>{
            "Sectors already holding the image: 4; programmed without erase: 0; erased and programmed: 0; "
            "bytes sent: 0.",
            ">Success!", rule}));

    const CliRun same = run_cli(cli_call({"--simulate=" + cart, "verify", rom}));
    EXPECT_EQ(same.exit_code, 0) << describe(same);
    EXPECT_EQ(tail(same, 3), (std::vector<std::string>{"The cartridge holds the file.", ">Success!", rule}));

    // 100000 is 0x0186A0, in the second sector (0x010000 to 0x01FFFF). Flipping all eight bits
    // makes the byte differ whatever it was, and turns each of its 0 bits to 1, which only an
    // erase can do.
    image[100000] ^= 0xFF;
    ASSERT_TRUE(write_file(rom, image));
    const CliRun differs = run_cli(cli_call({"--simulate=" + cart, "verify", rom}));
    // A difference is a failed job, status 1, and the address is that of the changed byte in six
    // hex digits.
    EXPECT_EQ(differs.exit_code, 1) << describe(differs);
    EXPECT_EQ(tail(differs, 3),
              (std::vector<std::string>{"The cartridge differs from the file at address 0x0186A0.",
                                        ">Failure!", rule}));
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(cart, &after));
    // held was read right after the full flash, so this also shows that the second flash, with no
    // byte to send, left the cartridge file alone.
    EXPECT_EQ(after, held);  // verify wrote nothing

    const CliRun fast = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(fast.exit_code, 0) << describe(fast);
    // Only the second sector differs, but an erase clears all of it, so its whole 65536 bytes are
    // sent again for one changed byte.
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
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("game.ngp");
    // No erased byte in it, so that every block of it is sent.
    std::vector<uint8_t> image = noise_bytes(0x40000, 8);
    // Done before the header is copied in, so that the header keeps its bytes as built.
    std::replace(image.begin(), image.end(), uint8_t(0xFF), uint8_t(0x7F));
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    // Lies in the fourth sector (0x30000 to 0x3FFFF), beyond the first step's 0x20000 bytes, so it
    // reaches the cartridge with the second step.
    image[0x30010] = 0x01;

    // The steps share one cartridge file and must run in this order: each tally counts on what the
    // step before left there. Sizes are whole sectors, so 0x20000 is two sectors and 131072 bytes.
    struct Step {
        const char* name;
        size_t size;  // of image
        // Holds a single string, the log line just above the result.
        std::vector<std::string> tally;
        // Used twice in the loop: it makes the change to the image before the flash, and it sets
        // how many erase lines the log must show.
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
        // Programming can only turn 1 bits to 0. Going from 0x01 to 0x02 needs bit 1 set again, so
        // this sector has to be erased first.
        if (step.erases)
            image[0x30010] = 0x02;
        const std::vector<uint8_t> file(image.begin(), image.begin() + static_cast<long>(step.size));
        ASSERT_TRUE(write_file(rom, file));
        const CliRun run = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
        ASSERT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(tail(run, 3), (std::vector<std::string>{step.tally[0], ">Success!", rule}));
        const std::vector<std::string> lines = run.lines();
        // Checks the erase from the log as well as from the tally: the line appears once when a
        // sector needs it and not at all otherwise.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cartridge is not empty,please wait erase..."),
                  step.erases ? 1 : 0);
        std::vector<uint8_t> held;
        ASSERT_TRUE(read_file(cart, &held));
        EXPECT_TRUE(std::equal(file.begin(), file.end(), held.begin()));
    }
}

// cart is written as the virtual cartridge's file, and game_lines is what the report must print
// after the device lines, which are the same in both cases.
struct InfoCase {
    const char* name;
    std::vector<uint8_t> cart;
    std::vector<std::string> game_lines;
};

TEST(CliInfo, PrintsTheReportAsPlainLines)
{
    // The flash size is the chip's and not the file's: both cartridge files are far smaller than
    // 32 Mbit, which is 4 MiB.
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
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        std::vector<std::string> expected = device_lines;
        expected.insert(expected.end(), c.game_lines.begin(), c.game_lines.end());
        // Compares the whole output, so an added, missing or reordered line fails too. A cartridge
        // without a header is still a finished report with status 0.
        EXPECT_EQ(run.lines(), expected) << describe(run);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliFlashHeader, AFileWithoutHeaderIsRefusedUnlessForced)
{
    TempDir dir;
    // An empty folder given as the device, where no adapter can be found.
    fs::create_directory(dir.file("empty-volume"));
    const std::string cart = dir.file("cart.bin");
    const std::string raw = dir.file("raw.ngp");
    const std::vector<uint8_t> bytes = noise_bytes(0x8000, 9);
    ASSERT_TRUE(write_file(raw, bytes));
    // Three bytes must get the same refusal as 32 KiB of noise.
    ASSERT_TRUE(write_file(dir.file("tiny.ngp"), {'C', 'O', 'P'}));
    const std::string refusal =
        " has no cartridge header, so the console will not start it; nothing was written. "
        "Give --force to flash it anyway.";

    // Refused before the adapter is even looked for: no job line at all.
    for (const std::string& file : {raw, dir.file("tiny.ngp")}) {
        const CliRun run = run_cli(cli_call({"--device", dir.file("empty-volume"), "flash", file}));
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(run.out, "") << describe(run);
        // Position 0 means that standard error starts with this text; more may follow it.
        EXPECT_EQ(run.err.find("kestrel-cli: " + file + refusal), 0u) << describe(run);
    }
    const std::vector<uint8_t> old_game = header_block(7, 0x00, "BASEBALL");
    ASSERT_TRUE(write_cart_file(cart, old_game));
    // This time the adapter is there and the cartridge holds a game, so the refusal has something
    // to leave untouched.
    const CliRun refused = run_cli(cli_call({"--simulate=" + cart, "flash", raw}));
    EXPECT_EQ(refused.exit_code, 1) << describe(refused);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(cart, &kept));
    // The size is tested first because std::equal would otherwise read past the end of a shorter
    // file.
    EXPECT_TRUE(kept.size() >= old_game.size() && std::equal(old_game.begin(), old_game.end(), kept.begin()))
        << "the cartridge keeps its game";

    // The option counts wherever it stands: after the command, before everything else, or after
    // the file name.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--simulate=" + cart, "flash", "--force", raw},
          {"--force", "--simulate=" + cart, "flash", raw},
          {"--simulate=" + cart, "flash", raw, "--force"}}) {
        const CliRun forced = run_cli(cli_call(args));
        ASSERT_EQ(forced.exit_code, 0) << describe(forced);
        EXPECT_EQ(tail(forced, 2), (std::vector<std::string>{">Success!", rule}));
        std::vector<uint8_t> memory;
        ASSERT_TRUE(read_file(cart, &memory));
        ASSERT_GE(memory.size(), bytes.size());
        // Only the file's 32 KiB are compared; the cartridge's memory may go on behind them.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin()));
    }
}

// An option given to the wrong command is a usage error with status 2, unlike the status 1 of a
// refused file or a failed job.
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
}  // namespace
