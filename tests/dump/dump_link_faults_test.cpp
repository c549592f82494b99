// The Dump job when the chip probe leaves the cartridge in identification
// mode (the reset command failed or the adapter refused it): the windows
// then show the chip's codes, not the game, and no such image may be
// written as a success.
#include "jobs/dump_thread.h"
#include "report/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ResetFault {
    const char* name;
    bool refused;  // the adapter refuses the block (bad CRC) rather than the write failing
};

void PrintTo(const ResetFault& f, std::ostream* os)
{
    *os << f.name;
}

class DumpAfterStuckProbe : public ::testing::TestWithParam<ResetFault> {};

}  // namespace

TEST_P(DumpAfterStuckProbe, FailsAndKeepsTheOldFile)
{
    // A 4-Mbit chip no table lists: the size comes from the probe.
    SimEnv env(sim::retail_cart(0x80000, 0x98, 0xAB));
    std::vector<uint8_t> memory = noise_bytes(0x80000, 21);
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "UNLISTED", 21);
    std::copy(header.begin(), header.end(), memory.begin());
    env.adapter.load_memory(memory.data(), memory.size());
    // Writes 0-3 of the probe: autoselect, then the reset as three single
    // writes; the third, 0xF0, is what returns the chip to read mode.
    if (GetParam().refused)
        env.adapter.faults.corrupt_batch_at = 3;
    else
        env.adapter.faults.fail_command_write_at = 3;

    TempDir dir;
    const std::string out = dir.file("out.ngp");
    const std::vector<uint8_t> old(3000, 0x6F);
    ASSERT_TRUE(write_file(out, old));

    DumpThread job;
    QSignalSpy results(&job, &DumpThread::error);
    job.file_name = QString::fromStdString(out);
    job.start();
    ASSERT_TRUE(job.wait(60000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results[0][0].toInt(), 0);

    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(out, &file));
    EXPECT_EQ(file, old);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
}

INSTANTIATE_TEST_SUITE_P(ResetFaults, DumpAfterStuckProbe,
                         ::testing::Values(ResetFault{"reset_write_failed", false},
                                           ResetFault{"reset_refused", true}),
                         [](const auto& info) { return std::string(info.param.name); });
