// One job per adapter: real kestrel-cli processes on one virtual cartridge
// file, the first slowed down so that the others meet it at work.
#include "cli_runner.h"
#include "report/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string rule(40, '-');
const char* const slow = "KESTREL_SIM_LATENCY_US=1000";

std::string describe(const CliRun& run)
{
    return "exit " + std::to_string(run.exit_code) + ", signal " + std::to_string(run.signal) +
           "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

CliCall slow_call(std::vector<std::string> args)
{
    CliCall call = cli_call(std::move(args));
    call.env = {slow};
    return call;
}

std::vector<uint8_t> cart_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file(path, &bytes)) << path;
    return bytes;
}

bool begins_with(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& image)
{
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
    ASSERT_TRUE(first.wait_for_output("Cartridge is not empty")) << describe(first.finish());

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
    EXPECT_TRUE(begins_with(cart_bytes(cart), image));
}

TEST(CliOneJobPerAdapter, AKilledHolderLeavesTheAdapterFree)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    ASSERT_TRUE(write_file(dir.file("big.ngp"), rom_image(0x200000, 21)));
    const std::vector<uint8_t> small = rom_image(0x20000, 22);
    ASSERT_TRUE(write_file(dir.file("small.ngp"), small));

    CliProcess first(slow_call({"--simulate=" + cart, "flash", dir.file("big.ngp")}));
    ASSERT_TRUE(first.wait_for_output("Cartridge is not empty")) << describe(first.finish());
    first.send_signal(SIGKILL);
    EXPECT_EQ(first.finish().signal, SIGKILL);

    const CliRun flash = run_cli(cli_call({"--simulate=" + cart, "flash", dir.file("small.ngp")}));
    EXPECT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_TRUE(begins_with(cart_bytes(cart), small));
}

TEST(CliOneJobPerAdapter, OtherCartridgeFilesAreNotBlocked)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("big.ngp"), rom_image(0x200000, 31)));
    const std::vector<uint8_t> small = rom_image(0x20000, 32);
    ASSERT_TRUE(write_file(dir.file("small.ngp"), small));

    CliProcess first(slow_call({"--simulate=" + dir.file("a.bin"), "flash", dir.file("big.ngp")}));
    ASSERT_TRUE(first.wait_for_output("Cartridge is not empty")) << describe(first.finish());
    const CliRun info = run_cli(cli_call({"--simulate=" + dir.file("b.bin"), "info"}));
    EXPECT_EQ(info.exit_code, 0) << describe(info);
    const CliRun flash = run_cli(cli_call({"--simulate=" + dir.file("b.bin"), "flash", dir.file("small.ngp")}));
    EXPECT_EQ(flash.exit_code, 0) << describe(flash);
    EXPECT_TRUE(begins_with(cart_bytes(dir.file("b.bin")), small));
    EXPECT_TRUE(first.running());
}

// The superuser writes whatever the permissions say: its child drops that
// power for the call (setpriv, from util-linux).
bool bound_by_permissions(CliCall* call)
{
    if (geteuid() != 0)
        return true;
    if (access("/usr/bin/setpriv", X_OK) != 0)
        return false;
    std::vector<std::string> args = {"--bounding-set=-dac_override", cli_path()};
    args.insert(args.end(), call->args.begin(), call->args.end());
    call->args = args;
    call->exe = "/usr/bin/setpriv";
    return true;
}

TEST(CliOneJobPerAdapter, ReadOnlyCartridgeFileServesInfoAndDump)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    std::vector<uint8_t> memory = noise_bytes(0x400000, 41);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "READONLY", 4);
    std::copy(header.begin(), header.end(), memory.begin());
    ASSERT_TRUE(write_file(cart, memory));
    ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(0x20000, 42)));
    ASSERT_EQ(chmod(cart.c_str(), 0444), 0);

    CliCall info = cli_call({"--simulate=" + cart, "info"});
    CliCall dump = cli_call({"--simulate=" + cart, "dump", dir.file("copy.ngp")});
    CliCall flash = cli_call({"--simulate=" + cart, "flash", dir.file("game.ngp")});
    if (!bound_by_permissions(&info) || !bound_by_permissions(&dump) || !bound_by_permissions(&flash))
        GTEST_SKIP() << "no way to run without the superuser's power over permissions";

    const CliRun report = run_cli(info);
    EXPECT_EQ(report.exit_code, 0) << describe(report);
    EXPECT_NE(report.out.find("Title: READONLY"), std::string::npos) << describe(report);

    const CliRun copy = run_cli(dump);
    EXPECT_EQ(copy.exit_code, 0) << describe(copy);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(dir.file("copy.ngp"), &back));
    EXPECT_EQ(back, memory);

    // A change the file cannot keep is a failed command, never a success.
    const CliRun write = run_cli(flash);
    EXPECT_EQ(write.exit_code, 1) << describe(write);
    EXPECT_NE(write.out.find("The adapter did not take a command"), std::string::npos) << describe(write);
    EXPECT_EQ(cart_bytes(cart), memory);
    chmod(cart.c_str(), 0644);
}

}  // namespace
