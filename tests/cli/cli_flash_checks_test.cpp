// What kestrel-cli flash checks before it asks for --force: a file too
// large for any cartridge is refused for that, never first sent back for a
// --force that would not help.
#include "cli_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli_test::describe;
using cli_test::rule;

TEST(CliFlashChecks, AFileTooLargeIsRefusedForItsSizeWithOrWithoutForce)
{
    TempDir dir;
    const std::string big = dir.file("big.bin");
    ASSERT_TRUE(write_file(big, std::vector<uint8_t>(0x400000 + 1024, 0x5A)));  // no header either
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "with --force" : "without --force");
        std::vector<std::string> args = {"--simulate=" + dir.file("cart.bin"), "flash", big};
        if (force)
            args.push_back("--force");
        const CliRun run = run_cli(cli_call(args));
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(run.err, "") << describe(run);
        EXPECT_EQ(run.lines(),
                  (std::vector<std::string>{"The ROM file is larger than 4 MiB and does not fit a cartridge.",
                                            ">Failure!", rule}))
            << describe(run);
    }
}

}  // namespace
