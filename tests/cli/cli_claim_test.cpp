// One job per adapter: real kestrel-cli processes on one virtual cartridge
// file, the first slowed down so that the others meet it at work. The same
// tests run on Linux (flock) and under wine (the Windows file lock).
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace cli_test;

// A 2 MiB flash of some ten seconds: time enough for three more processes
// to start and end beside it, even on a loaded machine under wine.
const char* const slow = "KESTREL_SIM_LATENCY_US=2000";

CliCall slow_call(std::vector<std::string> args)
{
    CliCall call = cli_call(std::move(args));
    // The delay goes into the environment of this one process; calls made with cli_call alone run
    // beside it without the delay.
    call.env = {slow};
    return call;
}

bool begins_with(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& image)
{
    // The size test must come first, because std::equal reads as many bytes from the cartridge as
    // the image has. Only the start is compared, so the cartridge file may be larger than the
    // image.
    return bytes.size() >= image.size() && std::equal(image.begin(), image.end(), bytes.begin());
}

struct SecondJob {
    const char* name;
    std::vector<std::string> args;  // after --simulate=CART
    bool has_result_line;           // Dump and Flash end with the window's result line
};

TEST(CliOneJobPerAdapter, ASecondJobOnTheSameCartridgeEndsAtOnceAndSendsNothing)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::vector<uint8_t> image = rom_image(0x200000, 11);
    ASSERT_TRUE(write_file(dir.file("big.ngp"), image));
    ASSERT_TRUE(write_file(dir.file("small.ngp"), rom_image(0x20000, 12)));

    CliProcess first(slow_call({"--simulate=" + cart, "flash", dir.file("big.ngp")}));
    ASSERT_TRUE(first.wait_for_output("Comparing the cartridge with the image")) << describe(first.finish());

    const std::string in_use =
        "The adapter is in use by another Kestrel job (process " + std::to_string(first.pid()) + ").";
    const std::vector<SecondJob> jobs = {
        {"info", {"info"}, false},
        {"dump", {"dump", dir.file("copy.ngp")}, true},
        {"flash", {"flash", dir.file("small.ngp")}, true},
    };
    for (const SecondJob& job : jobs) {
        SCOPED_TRACE(job.name);
        std::vector<std::string> args = {"--simulate=" + cart};
        args.insert(args.end(), job.args.begin(), job.args.end());
        const CliRun second = run_cli(cli_call(args));
        EXPECT_EQ(second.exit_code, 1) << describe(second);
        std::vector<std::string> expected = {in_use};
        if (job.has_result_line)
            expected.insert(expected.end(), {">Failure!", rule});
        EXPECT_EQ(second.lines(), expected) << describe(second);
        EXPECT_EQ(second.err, "");
    }
    EXPECT_FALSE(file_exists(dir.file("copy.ngp")));
    // Otherwise the refusals above met no job at work and proved nothing.
    ASSERT_TRUE(first.running()) << "the first job ended too soon; slow it down more";

    const CliRun done = first.finish();
    EXPECT_EQ(done.exit_code, 0) << describe(done);
    const std::vector<std::string> lines = done.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], ">Success!") << describe(done);
    EXPECT_TRUE(begins_with(file_bytes(cart), image));
}

TEST(CliOneJobPerAdapter, AKilledHolderLeavesTheAdapterFree)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    ASSERT_TRUE(write_file(dir.file("big.ngp"), rom_image(0x200000, 21)));
    const std::vector<uint8_t> small = rom_image(0x20000, 22);
    ASSERT_TRUE(write_file(dir.file("small.ngp"), small));

    CliProcess first(slow_call({"--simulate=" + cart, "flash", dir.file("big.ngp")}));
    ASSERT_TRUE(first.wait_for_output("Comparing the cartridge with the image")) << describe(first.finish());
    first.kill();
    EXPECT_TRUE(first.finish().killed);

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", dir.file("small.ngp")}));
    EXPECT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_TRUE(begins_with(file_bytes(cart), small));
}

TEST(CliOneJobPerAdapter, OtherCartridgeFilesAreNotBlocked)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("big.ngp"), rom_image(0x200000, 31)));
    const std::vector<uint8_t> small = rom_image(0x20000, 32);
    ASSERT_TRUE(write_file(dir.file("small.ngp"), small));

    CliProcess first(slow_call({"--simulate=" + dir.file("a.bin"), "flash", dir.file("big.ngp")}));
    ASSERT_TRUE(first.wait_for_output("Comparing the cartridge with the image")) << describe(first.finish());
    const CliRun info = run_cli(cli_call({"--simulate=" + dir.file("b.bin"), "info"}));
    EXPECT_EQ(info.exit_code, 0) << describe(info);
    const CliRun flash =
        run_cli(cli_call({"--simulate=" + dir.file("b.bin"), "flash", dir.file("small.ngp")}));
    EXPECT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_TRUE(begins_with(file_bytes(dir.file("b.bin")), small));
    EXPECT_TRUE(first.running());
}

}  // namespace
