#include "sim_cart.h"

#include "device/bus.h"
#include "flash/chip_sizes.h"

#include <cstring>
#include <vector>

namespace {

class SizeProbe : public SimCart {};

TEST_F(SizeProbe, SizeFromTheChipsCodes)
{
    struct { const char* what; sim::CartConfig cart; int32_t size; } cases[] = {
        {"0x98 0xAB", sim::retail_cart(0x80000, 0x98, 0xAB), 0x80000},
        {"0x20 0x4C", sim::retail_cart(0x80000, 0x20, 0x4C), 0x80000},
        {"0x98 0x2C", sim::retail_cart(0x100000, 0x98, 0x2C), 0x100000},
        {"0xEC 0x2C", sim::retail_cart(0x100000, 0xEC, 0x2C), 0x100000},
        {"0x98 0x2F retail", sim::retail_cart(0x200000, 0x98, 0x2F), 0x200000},
        {"0xEC 0x2F", sim::retail_cart(0x200000, 0xEC, 0x2F), 0x200000},
        {"0x04 0xC7", sim::retail_cart(0x200000, 0x04, 0xC7), 0x200000},
        {"flash cartridge", sim::flash_cart(), 0x400000},
        {"unknown chip", sim::retail_cart(0x200000, 0x12, 0x34), 0},
        {"known maker, unknown device", sim::retail_cart(0x100000, 0x98, 0x2D), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        insert(c.cart);
        EXPECT_EQ(probe_cart_size(), c.size);
    }
}

TEST_F(SizeProbe, TellsWhichCodesGaveTheSize)
{
    insert(sim::retail_cart(0x100000, 0xEC, 0x2C));
    CartSizeProbe found;
    EXPECT_EQ(probe_cart_size(&found), 0x100000);
    EXPECT_TRUE(found.answered);
    EXPECT_EQ(found.manufacturer, 0xEC);
    EXPECT_EQ(found.device, 0x2C);
    EXPECT_FALSE(found.second_chip);
    EXPECT_EQ(found.size, 0x100000);

    insert(sim::flash_cart());
    EXPECT_EQ(probe_cart_size(&found), 0x400000);
    EXPECT_TRUE(found.second_chip);
    EXPECT_EQ(found.manufacturer2, 0x98);
    EXPECT_EQ(found.device2, 0x2F);

    insert(sim::retail_cart(0x200000, 0x12, 0x34));
    EXPECT_EQ(probe_cart_size(&found), 0);
    EXPECT_TRUE(found.answered);
    EXPECT_EQ(found.manufacturer, 0x12);
    EXPECT_EQ(found.device, 0x34);
}

TEST_F(SizeProbe, AsksTheSecondChipOnlyForA2MiBChip)
{
    insert(sim::flash_cart());
    probe_cart_size();
    std::vector<BusCycle> expected = {
        W(0x5555, 0xAA),   W(0x2AAA, 0x55),   W(0x5555, 0x90),
        W(0x5555, 0xAA),   W(0x2AAA, 0x55),   W(0x5555, 0xF0),
        W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0x90),
        W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0xF0),
    };
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 8);  // each autoselect in one write, each reset in three

    insert(sim::retail_cart(0x100000, 0x98, 0x2C));
    probe_cart_size();
    expected.resize(6);
    EXPECT_EQ(bus_cycles(), expected);
}

TEST_F(SizeProbe, LeavesBothChipsInReadMode)
{
    insert(sim::flash_cart());
    std::vector<uint8_t> data(0x400000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 13 + (i >> 11));
    adapter().load_memory(data.data(), data.size());
    ASSERT_EQ(probe_cart_size(), 0x400000);

    static uint8_t window[1024];
    for (uint32_t at : {0u, 0x200000u}) {
        ASSERT_EQ(read_cart_window(window, 1024, at), 1024);
        EXPECT_EQ(std::memcmp(window, data.data() + at, 1024), 0) << std::hex << at;
    }
}

TEST_F(SizeProbe, NoAnswerIsNoSize)
{
    sim::CartConfig none;
    none.kind = sim::CartKind::none;
    insert(none);
    EXPECT_EQ(probe_cart_size(), 0);

    // The window delivers nothing.
    insert(sim::retail_cart(0x80000, 0x98, 0xAB));
    adapter().faults.short_read_at = 0;
    EXPECT_EQ(probe_cart_size(), 0);

    // The autoselect never reached the chip: the window shows the header,
    // whose first two bytes " L" would pass for the 0x20 0x4C chip.
    insert(sim::retail_cart(0x200000, 0xEC, 0x2F));
    const char header[] = " LICENSED BY SNK";
    adapter().load_memory(reinterpret_cast<const uint8_t*>(header), sizeof header - 1);
    adapter().faults.fail_command_write_at = 0;
    EXPECT_EQ(probe_cart_size(), 0);
}

TEST_F(SizeProbe, SecondChipThatGivesNoWindowLeavesTheFirstChipsSize)
{
    insert(sim::flash_cart());
    adapter().faults.short_read_at = 0x200000;
    EXPECT_EQ(probe_cart_size(), 0x200000);
}

}  // namespace
