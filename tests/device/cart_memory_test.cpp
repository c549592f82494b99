// Reading cartridge memory through the window on an adapter whose first read
// in the second chip hands back the previous read's bytes.
#include "device/cart_memory.h"
#include "device/bus.h"
#include "device/discovery.h"
#include "support/sim_env.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Loads 4 MiB of known bytes, two chips of 0x200000 each, and counts file opens to see how many
// reads were really made.
class CartMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory = test_bytes(0x400000, 7);
        env.adapter.load_memory(memory.data(), memory.size());
        ASSERT_TRUE(find_device("NGP"));
        // Without this behaviour in the simulated adapter the tests would pass even if nothing
        // were read twice.
        ASSERT_TRUE(env.adapter.stale_second_chip_read);
    }
    // The switch is a global, so it is put back for the tests that follow.
    void TearDown() override { test_only_skip_second_chip_repeat = false; }

    // The first 4096 bytes of buf are memory from at.
    bool holds(const std::vector<uint8_t>& got, uint32_t at) const
    {
        // Compares exactly 4096 bytes, so got must hold at least that many and at must lie no
        // higher than 0x3FF000.
        return std::memcmp(got.data(), memory.data() + at, 4096) == 0;
    }
    long opens() const { return env.adapter.counters().opens; }

    SimEnv env;
    std::vector<uint8_t> memory;
    std::vector<uint8_t> buf = std::vector<uint8_t>(8192);
};

TEST_F(CartMemory, FirstReadInTheSecondChipIsMadeTwice)
{
    // Ends at 0x200000, just short of the second chip, so the next read is the one that crosses
    // over.
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x1FF000), 4096);
    long before = opens();
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x200000), 4096);
    EXPECT_EQ(opens() - before, 2);
    EXPECT_TRUE(holds(buf, 0x200000));

    // The window is in the second chip now: once is enough.
    before = opens();
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x3FF000), 4096);
    EXPECT_EQ(opens() - before, 1);
    EXPECT_TRUE(holds(buf, 0x3FF000));
}

TEST_F(CartMemory, ReadThatStraddlesTheBoundaryIsSplitThere)
{
    // Covers 0x1FF800 to 0x2007FF, 2048 bytes on either side of the boundary; only the second part
    // needs the repeat.
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x1FF800), 4096);
    EXPECT_TRUE(holds(buf, 0x1FF800));
    std::vector<uint8_t> all(0x400000);
    ASSERT_EQ(read_cart_memory(all.data(), 0x400000, 0), 0x400000);
    EXPECT_EQ(all, memory);
}

TEST_F(CartMemory, ANewlyFoundAdapterIsReadTwiceThere)
{
    // Leaves the window in the second chip, where a further read would take one open. Finding the
    // adapter again discards that knowledge.
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x200000), 4096);
    // Another program may have read the window since.
    ASSERT_TRUE(find_device("NGP"));
    const long before = opens();
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x200000), 4096);
    EXPECT_EQ(opens() - before, 2);
}

TEST_F(CartMemory, AFirstReadThatFallsShortKeepsNothing)
{
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0), 4096);
    // The fault lies 2048 bytes into the read at 0x200000. The result is 0 and not 2048, because
    // those bytes may be stale.
    env.adapter.faults.short_read_at = 0x200800;
    EXPECT_EQ(read_cart_memory(buf.data(), 4096, 0x200000), 0);
    EXPECT_EQ(read_cart_memory(buf.data(), 4096, 0x1FF000), 4096);
    // The half in the first chip still counts, and the failed half after it adds nothing.
    EXPECT_EQ(read_cart_memory(buf.data(), 8192, 0x1FF000), 4096);
}

TEST_F(CartMemory, WithoutTheRepeatTheStaleBytesComeThrough)
{
    test_only_skip_second_chip_repeat = true;
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x1FF000), 4096);
    ASSERT_EQ(read_cart_memory(buf.data(), 4096, 0x200000), 4096);
    EXPECT_FALSE(holds(buf, 0x200000));
    // The stale bytes are the last 1024 of the previous read, which ended at 0x200000.
    EXPECT_EQ(std::memcmp(buf.data(), memory.data() + 0x1FFC00, 1024), 0);
}

}  // namespace
