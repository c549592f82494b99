// A reader that goes away (kestrel-cli ... | head) is the reader's choice:
// the program says nothing of it, runs the job to its end and leaves with
// the job's own status, on Linux and on Windows alike.
#include "cli_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli_test::describe;

TEST(CliClosedPipe, EndsQuietlyWithTheJobsOwnStatus)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"the report", {"--simulate", "info"}, 0},
        {"the help", {"--help"}, 0},
        {"a flash that fails", {"--simulate", "flash", "missing.ngp"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliCall call = cli_call(c.args);
        call.stdout_reader_gone = true;
        const CliRun run = run_cli(call);
        EXPECT_EQ(run.signal, 0) << describe(run);
        EXPECT_EQ(run.exit_code, c.status) << describe(run);
        EXPECT_EQ(run.err, "") << describe(run);
    }
}

}  // namespace
