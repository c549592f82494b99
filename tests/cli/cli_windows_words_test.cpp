// kestrel-cli.exe's command line as Windows' shells hand it over: a quoted
// folder ending in a backslash (as cmd and PowerShell complete folders)
// names the folder, also before more words, and /? is --help.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "support/win32_child.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace cli_test;

}  // namespace

TEST(CliWindowsWords, AQuotedFolderEndingInABackslashIsTheFolder)
{
    TempDir dir;
    const std::vector<uint8_t> image = rom_image(0x80000, 7, "FOLDER GAME");
    ASSERT_TRUE(write_file(dir.file("cart.bin"), image));
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(dir.file("backups here"))));
    const std::string folder = test_support::wine_path(dir.file("backups here"));
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "dump"});
    call.raw_tail = "\"" + folder + "\\\"";
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 0) << describe(run);
    std::vector<uint8_t> dumped;
    EXPECT_TRUE(read_file(dir.file("backups here/FOLDER GAME.ngc"), &dumped)) << describe(run);
    EXPECT_TRUE(dumped.size() >= image.size() && std::equal(image.begin(), image.end(), dumped.begin()));

    // The quote of \" takes the words after it into its own; they are words
    // again: here the command after a folder named with --device.
    call = cli_call({"--device"});
    call.raw_tail = "\"" + folder + "\\\" info";
    const CliRun info = run_cli(call);
    EXPECT_EQ(info.exit_code, 1) << describe(info);
    EXPECT_NE(info.out.find("No adapter at " + folder + ": its file"), std::string::npos) << describe(info);
}

TEST(CliWindowsWords, SlashQuestionMarkPrintsTheHelp)
{
    CliCall help = cli_call({"--help"});
    const CliRun expected = run_cli(help);
    CliCall call = cli_call({});
    call.raw_tail = "/?";
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 0) << describe(run);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_FALSE(run.out.empty());
}
