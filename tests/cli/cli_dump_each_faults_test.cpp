// dump --each when its folder fails it, and what is typed at its prompt:
// a fault of the folder (read-only, full, gone, replaced by a file) ends the
// batch with its summary and never writes outside the folder; a fault of a
// cartridge does not; q or quit finishes as the end of input does, and a
// Ctrl-D typed on the terminal during a dump is forgotten with the rest.
// Also the faults of a single dump that these cases share: a full disk that
// already holds the image, and a window file that cannot be read.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/adapter_folder.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "support/test_mount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace cli_test;
namespace fs = std::filesystem;

// Fills the filesystem of folder with a file, so that nothing more fits.
void fill_up(const std::string& folder)
{
    std::FILE* f = std::fopen((folder + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

// A fault of the folder ends the batch after the cartridge it failed, with
// the summary and a line that says why; the folder's name never becomes,
// or replaces, a file.
TEST(CliDumpEachFaults, AFaultOfTheFolderEndsTheBatch)
{
    const struct Case {
        const char* name;
        // Before the first cartridge, the folder a tmpfs with these options
        // (nullptr: none), filled up when full; or between the first and
        // the second, the batch's folder changed under it.
        const char* tmpfs;
        unsigned long flags;
        bool full;
        std::function<void(const std::string& folder)> between;
        int cartridges;
        std::vector<std::string> files;  // in the folder at the end (between: its parent)
    } cases[] = {
        {"a read-only folder", "size=1m", MS_RDONLY, false, nullptr, 1, {}},
        {"a full folder", "size=16k", 0, true, nullptr, 1, {"filler"}},
        {"the folder removed",
         nullptr,
         0,
         false,
         [](const std::string& folder) { fs::remove_all(folder); },
         2,
         {}},
        {"the folder replaced by a file",
         nullptr,
         0,
         false,
         [](const std::string& folder) {
             fs::remove_all(folder);
             write_file(folder, {'n', 'o', 't', 'e', 's'});
         },
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Batch folder;
        const std::string& cart = folder.cart;
        const std::string& backups = folder.backups;
        ASSERT_TRUE(write_file(cart, small_cartridge(0)));
        std::optional<TestMount> disk;
        if (c.tmpfs) {
            disk.emplace(backups, c.tmpfs, c.flags);
            if (!disk->mounted())
                GTEST_SKIP() << "mounting a tmpfs needs root";
            if (c.full)
                fill_up(backups);
        }

        CliCall call = folder.call();
        call.stdin_pipe = true;
        CliProcess batch(call);
        if (c.between) {
            ASSERT_TRUE(batch.wait_for_error(next_prompt)) << describe(batch.finish());
            c.between(backups);
            ASSERT_TRUE(write_file(cart, small_cartridge(7)));
            ASSERT_TRUE(batch.write_input("\n"));
        }
        const CliRun run = batch.finish();
        const std::vector<std::string> left =
            fs::is_directory(backups) ? list_dir(backups) : std::vector<std::string>{};
        disk.reset();

        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(occurrences(run.err, next_prompt), c.cartridges - 1) << describe(run);
        EXPECT_NE(run.err.find("kestrel-cli: " + backups + " cannot take the dumps; the batch ends."),
                  std::string::npos)
            << describe(run);
        const std::string count = "Cartridges: " + std::to_string(c.cartridges) + ", failed: 1.";
        const std::vector<std::string> lines = run.lines();
        const auto summary = std::find(lines.begin(), lines.end(), count);
        ASSERT_NE(summary, lines.end()) << describe(run);
        EXPECT_EQ(lines.back(), rule);
        EXPECT_EQ(*(lines.end() - 2), std::to_string(c.cartridges) + ". Failed; no file was written.");
        if (c.between) {
            // What stands under the folder's name now is as the test left it.
            std::vector<uint8_t> kept;
            if (fs::is_regular_file(backups)) {
                ASSERT_TRUE(read_file(backups, &kept));
                EXPECT_EQ(kept, (std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));
            } else {
                EXPECT_FALSE(fs::exists(backups));
            }
            EXPECT_EQ(list_dir(folder.dir.path()).size(), fs::exists(backups) ? 2u : 1u);
        } else {
            EXPECT_EQ(left, c.files);
        }
    }
}

// A cartridge's own fault does not end the batch; q or quit (any case,
// blanks around) at the prompt ends it as the end of input does, any other
// answer dumps the next cartridge.
TEST(CliDumpEachFaults, QOrQuitAtThePromptFinishes)
{
    const struct Case {
        const char* answer;
        int cartridges;
    } cases[] = {{"q\n", 1}, {"quit\n", 1}, {"  QUIT \n", 1}, {"\n", 2}, {"query\n", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Batch folder;
        ASSERT_TRUE(write_file(folder.cart, small_cartridge(0)));

        CliCall call = folder.call();
        call.stdin_pipe = true;
        CliProcess batch(call);
        ASSERT_TRUE(batch.wait_for_error(next_prompt)) << describe(batch.finish());
        ASSERT_TRUE(batch.write_input(c.answer));
        if (c.cartridges > 1) {
            ASSERT_TRUE(batch.wait_for_error(next_prompt, 2)) << describe(batch.finish());
            batch.close_input();
        }
        const CliRun run = batch.finish();
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(occurrences(run.err, next_prompt), c.cartridges) << describe(run);
        const std::vector<std::string> lines = run.lines();
        const std::string count = "Cartridges: " + std::to_string(c.cartridges) + ", failed: 0.";
        EXPECT_NE(std::find(lines.begin(), lines.end(), count), lines.end()) << describe(run);
    }
}

// A Ctrl-D typed on the terminal while a cartridge is dumped is forgotten
// as an Enter is: the batch waits at the next prompt for what is typed then.
TEST(CliDumpEachFaults, CtrlDTypedDuringADumpIsForgotten)
{
    const Batch folder;
    ASSERT_TRUE(write_file(folder.cart, small_cartridge(0)));

    CliCall call = folder.call();
    // Slow enough that the dump still reads when Ctrl-D is pressed.
    call.env = {"KESTREL_SIM_LATENCY_US=3000"};
    call.stdin_on_terminal = true;
    CliProcess batch(call);
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 1)) << describe(batch.finish());
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_output("Cartridge size:", 2)) << describe(batch.finish());
    ASSERT_TRUE(batch.write_input("\x04"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 2)) << describe(batch.finish());
    // Still waiting: an Enter now dumps a third cartridge.
    ASSERT_TRUE(batch.write_input("\n"));
    ASSERT_TRUE(batch.wait_for_error(next_prompt, 3)) << describe(batch.finish());
    ASSERT_TRUE(batch.write_input("q\n"));
    const CliRun run = batch.finish();
    EXPECT_EQ(run.exit_code, 0) << describe(run);
    const std::vector<std::string> lines = run.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Cartridges: 3, failed: 0."), lines.end())
        << describe(run);
}

// A disk too full for another file still tells that a cartridge is backed
// up already: the room is needed only for a new file.
TEST(CliDumpEachFaults, AFullDiskStillFindsTheCartridgeBackedUp)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string backups = dir.file("backups");
    const TestMount disk(backups, "size=64k");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const std::vector<uint8_t> image = small_cartridge(0);
    ASSERT_TRUE(write_file(cart, image));
    ASSERT_TRUE(write_file(backups + "/mine.ngc", image));
    fill_up(backups);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", backups}, std::vector<std::string>{"dump", "--each", backups}}) {
        SCOPED_TRACE(args.size());
        std::vector<std::string> full = {"--simulate=" + cart};
        full.insert(full.end(), args.begin(), args.end());
        const CliRun run = run_cli(cli_call(full));
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        const std::vector<std::string> lines = run.lines();
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "Same as " + backups + "/mine.ngc, already backed up."),
            lines.end())
            << describe(run);
        EXPECT_EQ(list_dir(backups), (std::vector<std::string>{"filler", "mine.ngc"}));
    }
    // Another cartridge does not fit: said after it is read while a file
    // of its size might have held it, before it is read when none can.
    ASSERT_TRUE(write_file(cart, small_cartridge(3)));
    for (const bool candidate : {true, false}) {
        SCOPED_TRACE(candidate);
        if (!candidate) {
            fs::remove(backups + "/mine.ngc");
            fill_up(backups);
        }
        const CliRun other = run_cli(cli_call({"--simulate=" + cart, "dump", backups}));
        EXPECT_EQ(other.exit_code, 1) << describe(other);
        EXPECT_NE(other.out.find("Cannot write " + backups + ": No space left on device."), std::string::npos)
            << describe(other);
        EXPECT_EQ(other.out.find("Not a known good dump") != std::string::npos, candidate) << describe(other);
    }
}

// A window file the system will not read gives its reason after the
// adapter's own line, as the adapter's other files do.
TEST(CliDumpEachFaults, AnUnreadableWindowFileSaysWhy)
{
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir.file("dev")));
    ASSERT_TRUE(write_file(dir.file("dev/X-BRIDGE.DMP"), status_file_bytes("NGP-TEST V1")));
    ASSERT_TRUE(write_file(dir.file("dev/DUMP.ROM"), small_cartridge(0)));
    chmod(dir.path().c_str(), 0777);
    chmod(dir.file("dev").c_str(), 0777);
    chmod(dir.file("dev/X-BRIDGE.DMP").c_str(), 0666);
    chmod(dir.file("dev/DUMP.ROM").c_str(), 0600);
    chmod(fs::path(cli_path()).parent_path().c_str(), 0755);

    CliCall call = cli_call({"--device", dir.file("dev"), "dump", dir.file("out.ngc")});
    ASSERT_TRUE(through_setpriv(&call, {"--reuid=65534", "--regid=65534", "--clear-groups"}));
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_EQ(tail(run, 4),
              (std::vector<std::string>{"Can not Detected Cartridge size.",
                                        "Cannot read " + dir.file("dev/DUMP.ROM") + ": Permission denied.",
                                        ">Failure!", rule}))
        << describe(run);
    EXPECT_FALSE(file_exists(dir.file("out.ngc")));
}

}  // namespace
