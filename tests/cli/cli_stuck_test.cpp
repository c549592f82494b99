// kestrel-cli stuck in a call that never returns: a second interrupt ends
// it at once, and what it was writing leaves no temporary file behind.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using namespace cli_test;

// The simulated adapter stops answering at the dump's first window read,
// the operation right after the size line (the 29 before it: finding the
// adapter, the header, the size probe), once the output file has been made.
TEST(CliStuck, SecondInterruptRemovesTheTemporaryFileAndEndsAtOnce)
{
    TempDir dir;
    CliCall call = cli_call({"--simulate", "dump", dir.path()});
    call.env = {"KESTREL_SIM_STALL_AFTER_OPS=29"};
    call.timeout_ms = 30000;
    CliProcess cli(call);
    const auto started = std::chrono::steady_clock::now();
    // The output file is made before the size line; on Linux it has no name
    // (nothing to see, nothing a kill could leave), elsewhere a temporary one.
    ASSERT_TRUE(cli.wait_for_output("Cartridge size:")) << describe(cli.finish());
    // The output file may still be taking its room when the first interrupt
    // comes: that is progress, and only the interrupt after it that finds
    // none ends the program (the second or, then, the third).
    cli.send_signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    cli.send_signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    if (cli.running())
        cli.send_signal(SIGTERM);
    const CliRun run = cli.finish();
    EXPECT_FALSE(run.timed_out) << describe(run);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_NE(run.err.find("kestrel-cli: Stopped at once: the adapter or a file did not answer."),
              std::string::npos)
        << describe(run);
    EXPECT_TRUE(list_dir(dir.path()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
