// kestrel-cli.exe finds the adapter by itself: among the wine drives, the
// removable one labelled like an adapter with an identification block, with
// no --device given.
#include "cli_runner.h"
#include "support/test_files.h"
#include "win32/drive_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(CliDiscovery, InfoFindsTheRemovableAdapterDriveWithoutDevice)
{
    const DriveLayout& layout = drive_layout();
    const TestDrive& adapter = layout.with_role("adapter");
    const std::vector<std::string> before = files_on(adapter);

    const CliRun run = run_cli(cli_call({"info"}));

    // The drive holds an identification block but no cartridge window: the
    // report names the adapter, then cannot go on.
    const std::vector<std::string> expected = {"--Device information--", "Device: " + layout.device_info, "",
                                               "Can not Detected Cartridge info."};
    EXPECT_EQ(run.lines(), expected) << run.out << run.err;
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "");

    // The probe's commands reached the adapter's command file and nothing
    // else was left there.
    std::vector<std::string> after = files_on(adapter);
    EXPECT_NE(std::find(after.begin(), after.end(), "CMD.CMD"), after.end());
    after.erase(std::remove(after.begin(), after.end(), "CMD.CMD"), after.end());
    EXPECT_EQ(after, before);
    if (std::find(before.begin(), before.end(), "CMD.CMD") == before.end())
        std::filesystem::remove(adapter.root() + "\\CMD.CMD");
}

}  // namespace
