// Faults on demand: the adapter pulled out, short reads, places that read
// unreliably, failing and corrupted command writes, latency.
#include "sim_drive.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "host/host.h"

#include <atomic>
#include <chrono>
#include <thread>

class SimFaults : public SimTest {
protected:
    void SetUp() override { insert(); }
};

TEST_F(SimFaults, RemovedAfterSomeOperations)
{
    // The open is operation 1, the read 2 and the command write 3. The third still succeeds; the
    // adapter is gone right after it.
    adapter().faults.remove_after_ops = 3;
    EXPECT_EQ(window(0, 1024).size(), 1024u);   // open + read
    EXPECT_TRUE(cmd_write_byte(0x5555, 0xAA));  // the third operation
    EXPECT_TRUE(adapter().removed());

    EXPECT_FALSE(cmd_write_byte(0x5555, 0xAA));
    EXPECT_EQ(window(0, 1024).size(), 0u);
    EXPECT_FALSE(host::current().open_uncached(path("X-BRIDGE.DMP"), 0x8000, nullptr));
    EXPECT_TRUE(host::current().removable_volumes().empty());
    EXPECT_FALSE(find_device("NGP"));

    adapter().set_present(true);
    EXPECT_TRUE(find_device("NGP"));
    EXPECT_EQ(window(0, 1024).size(), 1024u);
}

TEST_F(SimFaults, RemovedWhileAFileIsOpen)
{
    std::unique_ptr<host::File> f = host::current().open_uncached(path("DUMP.ROM"), 0, nullptr);
    ASSERT_TRUE(f);
    std::vector<uint8_t> buf(1024);
    EXPECT_EQ(f->read(buf.data(), 1024), 1024u);
    // The handle outlives the adapter: a read through it reports 0 bytes instead of repeating the
    // earlier data.
    adapter().set_present(false);
    EXPECT_EQ(f->read(buf.data(), 1024), 0u);
}

TEST_F(SimFaults, ShortReadOfTheWindowFile)
{
    adapter().faults.short_read_at = 0x1800;
    std::vector<uint8_t> buf(4096);
    EXPECT_EQ(read_cart_window(buf.data(), 4096, 0), 4096);
    // The cut lies 0x800 bytes into this range (0x1800 - 0x1000), so the result is the 2048 bytes
    // before it, not an error.
    EXPECT_EQ(read_cart_window(buf.data(), 4096, 0x1000), 2048);
    // Starts past the cut, so nothing is delivered.
    EXPECT_EQ(read_cart_window(buf.data(), 4096, 0x2000), 0);
    EXPECT_EQ(status(2048).size(), 2048u);  // the status file is not affected
}

// Each case: which reads of the place deliver what the cartridge holds.
TEST_F(SimFaults, PlacesThatReadUnreliably)
{
    struct Case {
        const char* what;
        // first_bad counts from 0 over reads that cover the place. With 1 and 2, read 0 is true,
        // reads 1 and 2 are bad and read 3 is true again; a bad_reads of -1 never ends.
        long first_bad, bad_reads;
        std::vector<bool> true_reads;
    };
    const Case cases[] = {
        {"settles after two bad reads", 1, 2, {true, false, false, true, true, true}},
        {"bad from the first read on, never settles", 0, -1, {false, false, false, false, false, false}},
    };
    const uint32_t spot = 0x3123;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        insert();
        std::vector<uint8_t> data(0x4000);
        // 7 is odd, so 256 neighbouring bytes all differ and a shifted read would show. The place
        // itself holds 0xF5 (0x23 * 7 = 245).
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        adapter().load_memory(data.data(), data.size());
        sim::Faults f;
        f.flaky.push_back({spot, c.first_bad, c.bad_reads});
        adapter().set_faults(f);

        std::vector<uint8_t> seen;
        for (bool true_read : c.true_reads) {
            // Reads that do not cover the place neither change nor count.
            EXPECT_EQ(window(0x2000, 0x1000),
                      std::vector<uint8_t>(data.begin() + 0x2000, data.begin() + 0x3000));
            // Reads go 1024 bytes at a time, so of the four made here only the first, 0x3000 to
            // 0x33FF, covers the place: one counted read per pass.
            const std::vector<uint8_t> w = window(0x3000, 0x1000);
            ASSERT_EQ(w.size(), 0x1000u);
            for (uint32_t i = 0; i < 0x1000; ++i) {
                if (0x3000 + i != spot) {
                    ASSERT_EQ(w[i], data[0x3000 + i]) << i;
                }
            }
            const uint8_t b = w[spot - 0x3000];
            EXPECT_EQ(b == data[spot], true_read);
            if (!true_read) {
                // Differing bad values mean that comparing two reads can expose the place; equal
                // ones would look like a settled byte.
                for (uint8_t earlier : seen)
                    EXPECT_NE(b, earlier);  // no two bad reads agree
                seen.push_back(b);
            }
        }
    }
}

// A cartridge pulled, or another put in, at a chosen read of the window:
// the reads before it see the first cartridge, the rest the new one (an
// empty slot: 0xFF), through a file opened before the swap too.
TEST_F(SimFaults, CartridgeSwappedOrPulledAtAChosenRead)
{
    const std::vector<uint8_t> first(0x2000, 0x11);
    const std::vector<uint8_t> second(0x2000, 0x22);
    const struct Case {
        const char* what;
        sim::CartConfig swap_cart;
        std::vector<uint8_t> swap_memory;
        uint8_t after;
    } cases[] = {
        {"swapped for another", sim::retail_cart(0x80000, 0x98, 0xAB), second, 0x22},
        {"pulled", sim::no_cart(), {}, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        insert();
        adapter().load_memory(first.data(), first.size());
        sim::Faults f;
        // Counted from 0: reads 0 and 1 still deliver 0x11, read 2 is the first from the new
        // contents.
        f.swap_at_window_read = 2;
        f.swap_cart = c.swap_cart;
        f.swap_memory = c.swap_memory;
        adapter().set_faults(f);
        std::unique_ptr<host::File> open = host::current().open_uncached(path("DUMP.ROM"), 0, nullptr);
        ASSERT_TRUE(open);
        std::vector<uint8_t> buf(1024);
        // Each read moves on 1024 bytes, ending at 0x1000, well inside the 0x2000 bytes of one
        // value, so only the swap can change what is seen.
        for (int read = 0; read < 4; ++read) {
            ASSERT_EQ(open->read(buf.data(), 1024), 1024u);
            EXPECT_EQ(buf, std::vector<uint8_t>(1024, read < 2 ? 0x11 : c.after)) << read;
        }
        EXPECT_EQ(window(0, 1024), std::vector<uint8_t>(1024, c.after));
    }
}

TEST_F(SimFaults, FailingCommandWrites)
{
    // Counted from 0, so only the second write fails.
    adapter().faults.fail_command_write_at = 1;
    EXPECT_TRUE(cmd_write_byte(0x5555, 0xF0));
    EXPECT_FALSE(cmd_write_byte(0x5555, 0xF0));
    EXPECT_TRUE(cmd_write_byte(0x5555, 0xF0));
    sim::Counters c = adapter().counters();
    // A failed write counts as an attempt but its block does not reach the adapter, hence 3
    // against 2.
    EXPECT_EQ(c.command_writes, 3);
    EXPECT_EQ(c.blocks_received, 2);

    adapter().faults.fail_all_command_writes = true;
    const uint8_t zero = 0;
    EXPECT_FALSE(cmd_write_data(0, &zero, 1));
    EXPECT_EQ(adapter().counters().blocks_received, 2);
    EXPECT_EQ(adapter().memory()[0], 0xFF);
}

TEST_F(SimFaults, CorruptedBatchLosesItsFirstBlock)
{
    adapter().faults.corrupt_batch_at = 0;
    // 600 bytes need more than one block. With the first refused, 0x1000 stays 0xFF while byte
    // 502, carried by a later block, is programmed.
    const uint8_t zeros[600] = {};
    EXPECT_TRUE(cmd_write_data(0x1000, zeros, sizeof zeros));  // the write itself goes through
    EXPECT_EQ(adapter().counters().blocks_refused, 1);
    EXPECT_EQ(adapter().memory()[0x1000], 0xFF);
    EXPECT_EQ(adapter().memory()[0x1000 + 502], 0x00);
    ASSERT_TRUE(cmd_write_data(0x1000, zeros, sizeof zeros));
    EXPECT_EQ(adapter().memory()[0x1000], 0x00);
}

TEST_F(SimFaults, LatencyOnEveryOperation)
{
    adapter().faults.latency_us = 20000;
    const auto t0 = std::chrono::steady_clock::now();
    window(0, 2048);  // open and two reads
    const auto spent = std::chrono::steady_clock::now() - t0;
    // Three operations at 20 ms each. Only a lower bound is checked, since scheduling can add
    // time.
    EXPECT_GE(spent, std::chrono::milliseconds(60));
    EXPECT_EQ(adapter().counters().operations, 3);
}

TEST_F(SimFaults, InspectedFromAnotherThreadWhileAJobRuns)
{
    adapter().trace_enabled = true;  // so that trace_copy() races with the trace growing
    std::atomic<bool> done{false};
    std::thread job([&] {
        const uint8_t data[1024] = {};
        // 64 steps of 1024 bytes cover 0x10000 to 0x1FFFF, the range compared after the join.
        for (uint32_t step = 0; step < 64; ++step) {
            cmd_write_data(0x10000 + step * 1024, data, sizeof data);
            cmd_read_byte(step);
            window(step * 4096, 4096);
        }
        done = true;
    });
    long last = 0;
    // The copies are thrown away: what counts is that they overlap the job. The check is
    // non-fatal, as an early return would destroy the joinable thread and end the program.
    while (!done) {
        const sim::Counters c = adapter().counters();
        EXPECT_GE(c.operations, last);
        last = c.operations;
        adapter().memory_copy(0x10000, 4096);
        adapter().trace_copy();
        adapter().chip_erasing(0);
    }
    job.join();
    EXPECT_EQ(adapter().memory_copy(0x10000, 0x10000), std::vector<uint8_t>(0x10000, 0x00));
}

TEST_F(SimFaults, LostBatchIsTakenButNotCarriedOut)
{
    // Batch 1, counted from 0, is the write to 0x1000; its neighbours go through.
    adapter().faults.lose_batch_at = 1;
    EXPECT_TRUE(cmd_write_byte(0x5555, 0xF0));
    const uint8_t zeros[16] = {};
    EXPECT_TRUE(cmd_write_data(0x1000, zeros, sizeof zeros));  // lost, yet the write succeeds
    EXPECT_TRUE(cmd_write_data(0x2000, zeros, sizeof zeros));
    const sim::Counters c = adapter().counters();
    EXPECT_EQ(c.command_writes, 3);
    EXPECT_EQ(c.batches_lost, 1);
    EXPECT_EQ(c.blocks_received, 2);  // a lost batch never reaches the firmware
    EXPECT_EQ(adapter().memory()[0x1000], 0xFF);
    EXPECT_EQ(adapter().memory()[0x2000], 0x00);
}

TEST_F(SimFaults, LostBatchChosenByTheCommandItHolds)
{
    // The second batch holding an autoselect, and the one after it, are lost.
    adapter().faults.lose_command_byte = 0x90;
    // With a command byte set, only batches holding it are counted: index 1 and a count of 2 take
    // the second and third autoselect, and the resets in between do not move the count.
    adapter().faults.lose_batch_at = 1;
    adapter().faults.lose_batch_count = 2;
    // Tells whether the autoselect got through. The reset afterwards puts the chip back, so that
    // the next call cannot see an earlier autoselect's mode.
    const auto autoselect_then_reset = [this] {
        cycles({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x90}});
        const bool answered = adapter().chip_in_autoselect(0);
        cycles({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}});  // holds no 0x90: never lost
        EXPECT_FALSE(adapter().chip_in_autoselect(0));
        return answered;
    };
    EXPECT_TRUE(autoselect_then_reset());
    EXPECT_FALSE(autoselect_then_reset());
    EXPECT_FALSE(autoselect_then_reset());
    EXPECT_TRUE(autoselect_then_reset());
    EXPECT_EQ(adapter().counters().batches_lost, 2);

    // Counted again from set_faults, like every counted fault.
    adapter().set_faults(sim::Faults(adapter().faults));
    // The count is back at 0: the first autoselect passes, the second is index 1 and is lost.
    EXPECT_TRUE(autoselect_then_reset());
    EXPECT_FALSE(autoselect_then_reset());
}

TEST_F(SimFaults, SizesOfTheVolumesFiles)
{
    uint64_t size = 0;
    std::string reason;
    ASSERT_TRUE(host::current().file_size(path("DUMP.ROM"), &size, &reason));
    EXPECT_EQ(size, 0x400000u);
    ASSERT_TRUE(host::current().file_size(path("X-BRIDGE.DMP"), &size, &reason));
    EXPECT_EQ(size, 0x8400u);
    EXPECT_FALSE(host::current().file_size(path("OTHER.BIN"), &size, &reason));
    EXPECT_FALSE(reason.empty());

    // With an empty slot the size is unavailable; the null reason shows that a caller may leave it
    // out.
    insert(sim::no_cart());
    EXPECT_FALSE(host::current().file_size(path("DUMP.ROM"), &size, nullptr));
}
