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

bool has_temporary_file(const std::string& folder)
{
    for (const std::string& name : list_dir(folder))
        if (name.rfind(".kestrel-", 0) == 0)
            return true;
    return false;
}

// The simulated adapter stops answering in the middle of the dump's first
// read, once the output file has been made.
TEST(CliStuck, SecondInterruptRemovesTheTemporaryFileAndEndsAtOnce)
{
    TempDir dir;
    CliCall call = cli_call({"--simulate", "dump", dir.path()});
    call.env = {"KESTREL_SIM_STALL_AFTER_OPS=400"};
    call.timeout_ms = 30000;
    CliProcess cli(call);
    const auto started = std::chrono::steady_clock::now();
    while (!has_temporary_file(dir.path()) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(has_temporary_file(dir.path()));
    cli.send_signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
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
