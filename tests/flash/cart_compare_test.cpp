// Comparing cartridge memory with the image: whole 4 KiB windows, stopping
// at the first difference or at the first byte that needs an erase, the
// blocks that differ, and a short read never taken for equal bytes.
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

TEST_F(CartCompare, TellsTheBlocksThatDifferAndWhetherAnEraseIsNeeded)
{
    struct Case {
        const char* name;
        uint32_t at, n;             // cartridge bytes changed to cart_byte, expected ones to image_byte
        int cart_byte, image_byte;  // -1: left as they are
        ReadUntil until;
        bool needs_erase, programmable;
        std::vector<uint32_t> blocks;  // of data_piece_size bytes from 0
        long windows;
    } cases[] = {
        {"the same", 0, 0, -1, -1, ReadUntil::first_erase, false, true, {}, 16},
        // Block 8 (4016..4517) holds the image up to 0x1000.
        {"erased where the image has data",
         0x1000,
         0x400,
         0xFF,
         -1,
         ReadUntil::first_erase,
         false,
         true,
         {8 * 502, 9 * 502, 10 * 502},
         16},
        {"the same, up to the first difference",
         0x1000,
         0x400,
         0xFF,
         -1,
         ReadUntil::first_difference,
         false,
         true,
         {8 * 502},
         2},
        {"a 0 where the image has a 1",
         0x5123,
         1,
         0x00,
         0x01,
         ReadUntil::first_erase,
         true,
         false,
         {0x5123 / 502 * 502},
         6},
        {"a 1 where the image has a 0, read to the end",
         0x5123,
         1,
         0x01,
         0x00,
         ReadUntil::end,
         true,
         true,
         {0x5123 / 502 * 502},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<uint8_t> expected = image;
        if (c.cart_byte >= 0) {
            const std::vector<uint8_t> bytes(c.n, static_cast<uint8_t>(c.cart_byte));
            adapter().load_memory(bytes.data(), bytes.size(), c.at);
        }
        if (c.image_byte >= 0)
            std::fill(expected.begin() + c.at, expected.begin() + c.at + c.n,
                      static_cast<uint8_t>(c.image_byte));
        adapter().reset_counters();
        const SpanLook look = look_at_span(expected.data(), 0, 0x10000, c.until);
        EXPECT_EQ(look.differs, c.n > 0);
        if (c.n > 0) {
            EXPECT_EQ(look.first_difference, c.at);
        }
        EXPECT_FALSE(look.unreadable);
        EXPECT_EQ(look.needs_erase, c.needs_erase);
        EXPECT_EQ(look.programmable, c.programmable);
        EXPECT_EQ(look.differing_blocks, c.blocks);
        EXPECT_EQ(window_reads(), 4 * c.windows);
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
