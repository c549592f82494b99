// The Dump job when the size probe's reset does not take (the write fails,
// the adapter refuses the block, or the batch is lost on the way): the chip
// would then show its codes, not the game. The probe sends the reset again
// until the chip reads as before; a chip that never does fails the job, and
// no such image is written as a success.
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "support/worker_log.h"
#include "workers/dump_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ResetFault {
    const char* name;
    // Writes of the probe: 0 reset, 1 autoselect, 2-4 the reset as three
    // single writes; the third, 0xF0, is what returns the chip to read mode.
    std::function<void(sim::Faults&)> arm;
    bool dumped;
};

void PrintTo(const ResetFault& f, std::ostream* os)
{
    *os << f.name;
}

class DumpAfterStuckProbe : public ::testing::TestWithParam<ResetFault> {};

}  // namespace

TEST_P(DumpAfterStuckProbe, ResendsTheResetOrFailsAndKeepsTheOldFile)
{
    // A 4-Mbit chip no table lists: the size comes from the probe.
    SimEnv env(sim::retail_cart(0x80000, 0x98, 0xAB));
    std::vector<uint8_t> memory = noise_bytes(0x80000, 21);
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "UNLISTED", 21);
    std::copy(header.begin(), header.end(), memory.begin());
    env.adapter.load_memory(memory.data(), memory.size());
    GetParam().arm(env.adapter.faults);

    TempDir dir;
    const std::string out = dir.file("out.ngp");
    const std::vector<uint8_t> old(3000, 0x6F);
    ASSERT_TRUE(write_file(out, old));

    DumpThread job;
    const WorkerLog run = run_worker(job, out);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.results(), 1);
    // Every reset lost leaves the chip in identification mode; one lost is sent again.
    EXPECT_EQ(env.adapter.chip_in_autoselect(0), !GetParam().dumped);

    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(out, &file));
    if (GetParam().dumped) {
        EXPECT_EQ(run.result(), 1);
        EXPECT_EQ(file, memory);
    } else {
        EXPECT_EQ(run.result(), 0);
        ASSERT_FALSE(run.lines().empty());
        EXPECT_EQ(run.lines().back(), "The cartridge did not read the same twice; no file was written.");
        EXPECT_EQ(file, old);
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
}

INSTANTIATE_TEST_SUITE_P(
    ResetFaults, DumpAfterStuckProbe,
    ::testing::Values(ResetFault{"reset_write_failed", [](sim::Faults& f) { f.fail_command_write_at = 4; },
                                 true},
                      ResetFault{"reset_refused", [](sim::Faults& f) { f.corrupt_batch_at = 4; }, true},
                      ResetFault{"reset_lost",
                                 [](sim::Faults& f) {
                                     f.lose_command_byte = 0xF0;
                                     f.lose_batch_at = 1;
                                 },
                                 true},
                      ResetFault{"every_later_reset_lost",
                                 [](sim::Faults& f) {
                                     f.lose_command_byte = 0xF0;
                                     f.lose_batch_at = 1;
                                     f.lose_batch_count = 1000;
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });
