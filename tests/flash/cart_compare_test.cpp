// Comparing cartridge memory with the image: whole 4 KiB windows, stopping
// at the first difference, and a short read never taken for equal bytes.
#include "sim_cart.h"

#include "flash/cart_compare.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CartCompare : public SimCart {
protected:
    void SetUp() override
    {
        insert(sim::flash_cart());
        image = test_bytes(0x400000, 5, true);
        adapter().load_memory(image.data(), image.size());
        adapter().reset_counters();
    }
    long window_reads() { return adapter().counters().window_reads; }

    std::vector<uint8_t> image;
};

TEST_F(CartCompare, StopsAtTheFirstDifference)
{
    struct Case {
        const char* name;
        uint32_t from, to;
        long changed;  // address changed in the cartridge, -1 none
        Match match;
        long windows;  // 4 KiB windows read (four 1 KiB reads each)
    } cases[] = {
        {"equal sector", 0, 0x10000, -1, Match::same, 16},
        {"first byte", 0, 0x10000, 0, Match::differs, 1},
        {"inside", 0, 0x10000, 0x5123, Match::differs, 6},
        {"last byte of the region", 0x1FC000, 0x200000, 0x1FFFFF, Match::differs, 4},
        {"past the region's end", 0, 0x1801, 0x1801, Match::same, 2},
        {"last byte of the region's end", 0, 0x1801, 0x1800, Match::differs, 2},
        // The first window in the second chip is read twice (read_cart_memory).
        {"second chip", 0x3F0000, 0x3F8000, 0x3F7000, Match::differs, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.changed >= 0) {
            const uint8_t other = static_cast<uint8_t>(~image[static_cast<size_t>(c.changed)]);
            adapter().load_memory(&other, 1, static_cast<uint32_t>(c.changed));
        }
        const Comparison got = compare_cartridge(image.data(), c.from, c.to);
        EXPECT_EQ(got.match, c.match);
        if (c.match == Match::differs) {
            EXPECT_EQ(got.first_difference, static_cast<uint32_t>(c.changed));
        }
        EXPECT_EQ(window_reads(), 4 * c.windows);
        EXPECT_EQ(command_writes(), 0);  // reading only
    }
}

TEST_F(CartCompare, ShortReadIsNeverEqual)
{
    adapter().faults.short_read_at = 0x2400;
    const Comparison got = compare_cartridge(image.data(), 0, 0x10000);
    EXPECT_EQ(got.match, Match::unreadable);
    EXPECT_EQ(got.first_difference, 0x2400u);

    // A difference before the point where the reads fail is a difference.
    const uint8_t other = static_cast<uint8_t>(~image[0x2100]);
    adapter().load_memory(&other, 1, 0x2100);
    EXPECT_EQ(compare_cartridge(image.data(), 0, 0x10000).match, Match::differs);

    adapter().faults.remove_after_ops = 0;
    EXPECT_EQ(compare_cartridge(image.data(), 0x10000, 0x20000).match, Match::unreadable);
}

}  // namespace
