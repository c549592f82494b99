// --simulate=CART with a file the simulator did not make: whatever a job
// does to the cartridge, the file keeps every byte, and a Flash is told so
// before it starts.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cli_test;

std::string only_read_line(const std::string& file)
{
    return "kestrel-cli: " + file +
           " was not made by the simulator, or by an earlier version without its marker: it is only "
           "read, and what is written to the cartridge stays in memory until the program ends.\n";
}

TEST(CliCartFile, AFileTheSimulatorDidNotMakeKeepsEveryByte)
{
    TempDir dir;
    const std::string game = dir.file("game.ngc");
    const std::string demo = dir.file("demo.ngc");
    ASSERT_TRUE(write_file(game, rom_image(0x40000, 5, "MY GAME")));
    ASSERT_TRUE(write_file(demo, rom_image(0x20000, 6, "DEMO")));
    const struct {
        const char* what;
        std::string cart;
        std::vector<uint8_t> bytes;  // what it holds before, none to leave game.ngc as it is
        std::string rom;
    } cases[] = {
        {"notes", dir.file("notes.txt"), {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'}, demo},
        {"a ROM image", game, {}, demo},
        {"the image being flashed", game, {}, game},
        {"an empty file", dir.file("empty"), {}, demo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cart != game) {
            ASSERT_TRUE(write_file(c.cart, c.bytes));
        }
        std::vector<uint8_t> before;
        ASSERT_TRUE(read_file(c.cart, &before));
        for (const char* procedure : {"", "--full"}) {
            std::vector<std::string> args = {"--simulate=" + c.cart, "flash", c.rom};
            if (*procedure)
                args.insert(args.begin() + 1, procedure);
            const CliRun flash = run_cli(cli_call(args));
            // The simulated cartridge took it, as a Verify in the same run
            // would tell: only the file did not.
            EXPECT_EQ(flash.exit_code, 0) << describe(flash);
            EXPECT_EQ(tail(flash, 2), (std::vector<std::string>{">Success!", rule})) << describe(flash);
            EXPECT_EQ(flash.err, only_read_line(c.cart)) << describe(flash);
            std::vector<uint8_t> after;
            ASSERT_TRUE(read_file(c.cart, &after));
            EXPECT_EQ(after, before);
        }
        // Info and Dump write nothing to the cartridge: nothing to tell.
        const CliRun info = run_cli(cli_call({"--simulate=" + c.cart, "info"}));
        EXPECT_EQ(info.exit_code, 0) << describe(info);
        EXPECT_EQ(info.err, "") << describe(info);
        std::vector<uint8_t> after;
        ASSERT_TRUE(read_file(c.cart, &after));
        EXPECT_EQ(after, before);
    }
    // Nothing beside them either.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"demo.ngc", "empty", "game.ngc", "notes.txt"}));
}

// A file of the simulator's own keeps what is flashed, run after run.
TEST(CliCartFile, TheSimulatorsOwnFileKeepsWhatIsFlashed)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::vector<uint8_t> rom = rom_image(0x20000, 8, "KEPT");
    ASSERT_TRUE(write_file(dir.file("kept.ngc"), rom));
    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", dir.file("kept.ngc")}));
    EXPECT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_EQ(flash.err, "") << describe(flash);
    const CliRun verify = run_cli(cli_call({"--simulate=" + cart, "verify", dir.file("kept.ngc")}));
    EXPECT_EQ(verify.exit_code, 0) << describe(verify);
    EXPECT_EQ(verify.err, "") << describe(verify);
}

}  // namespace
