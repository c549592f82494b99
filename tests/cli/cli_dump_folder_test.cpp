// kestrel-cli end to end: dumps into a folder (the name, an image the folder
// already holds, two dumps at once), dump --each, and the adapter's own
// volume refused as a target. These run on Linux and, with kestrel-cli.exe,
// under wine.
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

// The file a dump into a folder takes: named after the game, a free name
// when that one is taken, the same path with a trailing separator; the
// line that names it comes once the file is there. (Two images under one
// name: the folder holding the first is no backup of the second.)
TEST(CliDumpFolder, NamedAfterTheGameAndNeverReplacingAFile)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const std::string taken = (backups / "MY_GAME (2).ngc").string();
    ASSERT_TRUE(write_file(taken, {'o', 'l', 'd'}));

    const struct {
        std::string folder;
        std::string chosen;
        std::vector<uint8_t> image;
    } runs[] = {
        {backups.string(), (backups / "MY_GAME.ngc").string(), rom_image(0x10000, 5, "MY/GAME")},
        {backups.string() + "/", (backups / "MY_GAME (3).ngc").string(), rom_image(0x10000, 6, "MY/GAME")},
    };
    for (const auto& r : runs) {
        const std::vector<uint8_t>& image = r.image;
        ASSERT_TRUE(write_file(cart, image));
        const CliRun run = run_cli(cli_call({"--simulate=" + cart, "dump", r.folder}));
        ASSERT_EQ(run.exit_code, 0) << describe(run);
        const std::vector<std::string> lines = run.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dump file: " + r.chosen), 1) << describe(run);
        // Then the sums, the result and the rule.
        const std::vector<std::string> last = tail(run, 5);
        EXPECT_EQ(std::vector<std::string>(last.begin(), last.begin() + 2),
                  (std::vector<std::string>{"Dump file: " + r.chosen, "Dump rom success!"}))
            << describe(run);
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(r.chosen, &back)) << r.chosen;
        ASSERT_GE(back.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    }
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(taken, &kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(list_dir(backups.string()).size(), 3u) << "no temporary file";
}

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
    const std::string why =
        "No adapter at " + dir.file("empty-volume") + ": its file X-BRIDGE.DMP cannot be read (";
    ASSERT_EQ(lines.size(), 5u) << describe(run);
    EXPECT_EQ(lines[1].rfind(why, 0), 0u) << describe(run);
    lines[1] = why;
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Can not open device.", why,
                         "Check the folder given with --device: it must be the adapter's volume, mounted and "
                         "writable.",
                         ">Failure!", rule}))
        << describe(run);
    EXPECT_TRUE(list_dir(backups.string()).empty());
}

// A second dump of one cartridge into a folder adds no copy; a different
// image under the same name (the header's title) still gets a file of its
// own.
TEST(CliDumpFolder, AnImageTheFolderHoldsIsAlreadyBackedUp)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const std::vector<uint8_t> first = rom_image(0x10000, 5, "MY GAME");
    const std::vector<uint8_t> other = rom_image(0x10000, 6, "MY GAME");
    const std::string first_name = "MY GAME.ngc";
    const std::string second_name = "MY GAME (2).ngc";

    const struct Step {
        const std::vector<uint8_t>* cart;
        std::string line;  // the line before the check line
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
        const std::vector<std::string> last = tail(run, 4);
        ASSERT_EQ(last.size(), 4u) << describe(run);
        EXPECT_EQ(last[0], step.line) << describe(run);
        EXPECT_EQ(last[1].rfind("Image CRC-32: ", 0), 0u);
        EXPECT_EQ(std::vector<std::string>(last.begin() + 2, last.end()),
                  (std::vector<std::string>{">Success!", rule}));
        EXPECT_EQ(list_dir(backups.string()), step.files);
    }
    for (const auto& [name, image] : {std::pair{first_name, first}, std::pair{second_name, other}}) {
        std::vector<uint8_t> kept;
        ASSERT_TRUE(read_file((backups / name).string(), &kept));
        ASSERT_GE(kept.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), kept.begin())) << name;
    }
}

// A pile of cartridges in one run: the test changes the cartridge between
// two and presses Enter through a pipe; while the test holds the adapter one
// dump fails, and the batch goes on; the end of input ends it with the
// summary.
TEST(CliDumpEach, OneCartridgeAfterAnotherThenTheSummary)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    const std::vector<uint8_t> listed = small_cartridge(1, true);
    const std::vector<uint8_t> homebrew = rom_image(0x10000, 5, "HOMEBREW");
    ASSERT_TRUE(write_file(cart, listed));

    CliCall call = cli_call({"--simulate=" + cart, "dump", "--each", backups.string()});
    call.stdin_pipe = true;
    CliProcess batch(call);
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 1)) << describe(batch.finish());
    {
        // Another program's job on the adapter, while this cartridge is dumped.
        const host::ClaimResult held = host::lock_file(cart);
        ASSERT_TRUE(held.held);
        ASSERT_TRUE(batch.write_input("\n"));
        ASSERT_TRUE(batch.wait_for_error(next_prompt, 2)) << describe(batch.finish());
    }
    ASSERT_TRUE(write_file(cart, homebrew));
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 3)) << describe(batch.finish());
    ASSERT_TRUE(write_file(cart, listed));
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 4)) << describe(batch.finish());
    batch.close_input();
    const CliRun run = batch.finish();

    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::string listed_check =
        "not a known good dump; the CRC-32 matches the game database entry \"3D Engine V2 (PD)\".";
    EXPECT_EQ(tail(run, 6),
              (std::vector<std::string>{
                  "Cartridges: 4, failed: 1.",
                  "1. " + (backups / known_cartridge_file).string() + ": " + listed_check,
                  "2. Failed; no file was written.",
                  "3. " + (backups / "HOMEBREW.ngc").string() +
                      ": not a known good dump and not in the game database.",
                  "4. " + (backups / known_cartridge_file).string() + ", already backed up: " + listed_check,
                  rule}))
        << describe(run);
    const std::vector<std::string> lines = run.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.rfind("The adapter is in use by another Kestrel job", 0) == 0;
                            }),
              1)
        << describe(run);
    EXPECT_EQ(list_dir(backups.string()), (std::vector<std::string>{known_cartridge_file, "HOMEBREW.ngc"}));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file((backups / "HOMEBREW.ngc").string(), &kept));
    ASSERT_GE(kept.size(), homebrew.size());
    EXPECT_TRUE(std::equal(homebrew.begin(), homebrew.end(), kept.begin()));
}

TEST(CliDumpEach, AtTheEndOfInputAtOnceOneCartridge)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);
    ASSERT_TRUE(write_file(cart, small_cartridge(1, true)));

    const CliRun run = run_cli(cli_call({"--simulate=" + cart, "dump", "--each", backups.string()}));
    EXPECT_EQ(run.exit_code, 0) << describe(run);
    EXPECT_EQ(occurrences(run.err, next_prompt), 1) << describe(run);
    const std::vector<std::string> last = tail(run, 3);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], "Cartridges: 1, failed: 0.");
    EXPECT_EQ(last[1].rfind("1. " + (backups / known_cartridge_file).string() + ": ", 0), 0u)
        << describe(run);
    EXPECT_EQ(list_dir(backups.string()), std::vector<std::string>{known_cartridge_file});

    // No folder: nothing is read, nothing written.
    const CliRun file = run_cli(cli_call({"--simulate=" + cart, "dump", "--each", dir.file("out.ngc")}));
    EXPECT_EQ(file.exit_code, 1) << describe(file);
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(file.err.find("kestrel-cli: " + dir.file("out.ngc") + " does not exist"), 0u) << describe(file);
    EXPECT_FALSE(file_exists(dir.file("out.ngc")));
}

// A dump slowed down enough to be caught while it reads.
CliCall slow_dump(const std::string& cart, const std::string& target)
{
    CliCall call = cli_call({"--simulate=" + cart, "dump", target});
    call.env = {"KESTREL_SIM_LATENCY_US=10000"};
    return call;
}

std::string dump_file_line(const CliRun& run)
{
    for (const std::string& line : run.lines())
        if (line.rfind("Dump file: ", 0) == 0)
            return line.substr(11);
    return std::string();
}

// Two dumps of the same game into one folder at once, each on an adapter of
// its own: both files are kept, and each names its own. (Two images under
// one name, the header's title: the second of one image would find the
// first already backed up.)
TEST(CliDumpFolder, TwoDumpsAtOnceIntoOneFolderKeepBothFiles)
{
    TempDir dir;
    const std::vector<uint8_t> images[] = {small_cartridge(1), small_cartridge(2)};
    ASSERT_TRUE(write_file(dir.file("a.bin"), images[0]));
    ASSERT_TRUE(write_file(dir.file("b.bin"), images[1]));
    const fs::path backups = dir.file("backups");
    fs::create_directory(backups);

    CliProcess first(slow_dump(dir.file("a.bin"), backups.string()));
    ASSERT_TRUE(first.wait_for_output("Cartridge size:"));
    CliProcess second(slow_dump(dir.file("b.bin"), backups.string()));
    ASSERT_TRUE(second.wait_for_output("Cartridge size:"));
    EXPECT_TRUE(first.running()) << "the two dumps overlap";
    const CliRun runs[] = {first.finish(), second.finish()};

    const std::vector<std::string> names = {(backups / "3DENGINE.ngc").string(),
                                            (backups / "3DENGINE (2).ngc").string()};
    EXPECT_NE(dump_file_line(runs[0]), dump_file_line(runs[1]));
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(runs[i].exit_code, 0) << describe(runs[i]);
        const std::string written = dump_file_line(runs[i]);
        EXPECT_TRUE(written == names[0] || written == names[1]) << describe(runs[i]);
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(written, &back)) << written;
        EXPECT_TRUE(back == images[i]) << written;
    }
    EXPECT_EQ(list_dir(backups.string()).size(), 2u);
}

// A file some other program makes under the dump's name while the dump
// reads is kept; the image goes to the next free name, and the log names it.
TEST(CliDumpFolder, AFileMadeUnderTheNameDuringTheDumpIsKept)
{
    const struct {
        const char* name;
        bool into_folder;
    } cases[] = {{"dump into a folder", true}, {"dump to a file name", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::vector<uint8_t> image = small_cartridge(7, true);
        ASSERT_TRUE(write_file(dir.file("cart.bin"), image));
        const fs::path backups = dir.file("backups");
        fs::create_directory(backups);
        const std::string target = c.into_folder ? backups.string() : (backups / "out.ngc").string();
        const std::string taken = c.into_folder ? (backups / known_cartridge_file).string() : target;
        const std::string written = c.into_folder ? (backups / "3D Engine V2 (PD) (2).ngc").string()
                                                  : (backups / "out (2).ngc").string();
        const std::vector<uint8_t> other = {'o', 't', 'h', 'e', 'r'};

        CliProcess dump(slow_dump(dir.file("cart.bin"), target));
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
        const std::string said = c.into_folder ? "Dump file: " + written
                                               : taken +
                                                     " was created by another program during the dump "
                                                     "and is kept; the image was written to " +
                                                     written + ".";
        EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << describe(run);
        EXPECT_EQ(list_dir(backups.string()).size(), 2u);
    }
}

// A dump into a folder is named after a known game only when the image is
// that game's: a header that merely carries its catalogue number gives the
// header's own title.
TEST(CliDumpFolder, NamedAfterAGameOnlyWhenTheImageIsIt)
{
    std::vector<uint8_t> baseball_header = noise_bytes(0x10000, 9);
    const std::vector<uint8_t> header = header_block(37, 0x10, "BASEBALL");
    std::copy(header.begin(), header.end(), baseball_header.begin());
    const struct {
        const char* name;
        std::vector<uint8_t> cart;
        const char* file_name;
        const char* check;  // the end of the last line before the result
    } cases[] = {
        {"the database's CRC-32", small_cartridge(7, true), known_cartridge_file.c_str(),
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
        const std::string check = tail(run, 3)[0];
        EXPECT_EQ(check.substr(check.size() - std::strlen(c.check)), c.check) << describe(run);
    }
}

// A dump onto the adapter's own volume is refused before anything is read
// or sent, and the adapter's files stay as they were; beside the folder
// standing in for it, on the same disk, a dump works.
TEST(CliDumpAdapterVolume, RefusedBeforeAnythingIsRead)
{
    TempDir dir;
    const std::string adapter = dir.file("NGP");
    fs::create_directory(adapter);
    fs::create_directory(fs::path(adapter) / "saves");
    std::vector<uint8_t> status(0x8400, 0);
    std::memcpy(status.data() + 0x8000, "NGP-TEST V1", 11);
    const std::vector<uint8_t> window = noise_bytes(0x400000, 3);
    const std::string status_file = (fs::path(adapter) / "X-BRIDGE.DMP").string();
    const std::string window_file = (fs::path(adapter) / "DUMP.ROM").string();
    const std::string command_file = (fs::path(adapter) / "CMD.CMD").string();
    ASSERT_TRUE(write_file(status_file, status));
    ASSERT_TRUE(write_file(window_file, window));
    ASSERT_TRUE(write_file(command_file, {}));
    ASSERT_TRUE(write_file(dir.file("cart.bin"), small_cartridge(7, true)));
    const std::string refusal = ": The adapter's volume takes no other files.";

    const struct {
        const char* name;
        std::vector<std::string> args;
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

}  // namespace
