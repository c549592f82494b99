// The progress line on a terminal fits its width, and the width it had
// when the terminal was resized: what does not fit goes, the rate first,
// then the counts, the percentage last.
#include "cli_test_util.h"
#include "support/cart_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cli_test::describe;

// The texts of every redraw of standard error, trailing blanks dropped.
std::vector<std::string> redraws(const std::string& err)
{
    std::vector<std::string> texts;
    std::string text;
    for (const char c : err + "\r") {
        if (c != '\r' && c != '\n') {
            text += c;
            continue;
        }
        const size_t end = text.find_last_not_of(' ');
        if (end != std::string::npos)
            texts.push_back(text.substr(0, end + 1));
        text.clear();
    }
    return texts;
}

size_t widest(const std::vector<std::string>& texts)
{
    size_t most = 0;
    for (const std::string& text : texts)
        most = std::max(most, text.size());  // ASCII: a byte a column
    return most;
}

TEST(CliProgressWidth, TheLineFitsTheTerminalAndFollowsAResize)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("cart.bin"), header_block(0x1234, 0x00, "CART")));
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "dump", dir.file("out.ngp")});
    call.env = {"KESTREL_SIM_LATENCY_US=300"};
    call.stderr_on_terminal = true;
    call.terminal_columns = 40;
    CliProcess dump(call);
    ASSERT_TRUE(dump.wait_for_error(" left")) << describe(dump.finish());
    dump.resize_terminal(12);
    const CliRun run = dump.finish();
    ASSERT_EQ(run.exit_code, 0) << describe(run);

    const std::vector<std::string> texts = redraws(run.err);
    EXPECT_LE(widest(texts), 39u) << describe(run);
    // In 40 columns the rate and the counts went, the time left stayed.
    bool time_kept = false;
    for (const std::string& text : texts)
        time_kept = time_kept || (text.rfind("Reading ", 0) == 0 && text.find(" left") != std::string::npos);
    EXPECT_TRUE(time_kept) << describe(run);
    // In 12, at the end of the second read: the percentage alone.
    std::string last;
    for (const std::string& text : texts)
        if (text.find('%') != std::string::npos)
            last = text;
    EXPECT_EQ(last, "100%") << describe(run);
}

}  // namespace
