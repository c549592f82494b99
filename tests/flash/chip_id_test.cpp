#include "sim_cart.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "flash/chip_id.h"

#include <cstring>
#include <vector>

namespace {

class ChipId : public SimCart {};

// Bytes a cartridge header might start with, so read mode is told apart
// from the chip's answer.
std::vector<uint8_t> header_bytes()
{
    std::vector<uint8_t> h(1024);
    const char text[] = " LICENSED BY SNK";
    std::memcpy(h.data(), text, sizeof text - 1);
    for (size_t i = 16; i < h.size(); ++i)
        h[i] = uint8_t(i * 7);
    return h;
}

void leave_earlier_answer_in_scratch()
{
    const uint8_t earlier[4] = {0x98, 0x2F, 0x00, 0x85};
    std::memcpy(scratch_buffer, earlier, sizeof earlier);
}

TEST_F(ChipId, AcceptsTheSupportedChipUnlessTypeIs0x81)
{
    struct { const char* what; sim::CartConfig cart; bool accepted; } cases[] = {
        {"type 0x85", sim::flash_cart(0x85), true},
        {"type 0x83", sim::flash_cart(0x83), true},
        {"type 0x81", sim::flash_cart(0x81), false},
        {"type 0x80", sim::flash_cart(0x80), true},
        {"type 0x00", sim::flash_cart(0x00), true},
        {"type 0xFF", sim::flash_cart(0xFF), true},
        {"retail 0x98 0xAB", sim::retail_cart(0x80000, 0x98, 0xAB), false},
        {"retail 0xEC 0x2F", sim::retail_cart(0x200000, 0xEC, 0x2F), false},
    };
    sim::CartConfig other_device = sim::flash_cart();
    other_device.device = 0x2C;
    sim::CartConfig other_maker = sim::flash_cart();
    other_maker.manufacturer = 0xEC;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        insert(c.cart);
        EXPECT_EQ(flash_id_probe(), c.accepted);
    }
    for (const sim::CartConfig& cart : {other_device, other_maker}) {
        insert(cart);
        EXPECT_FALSE(flash_id_probe());
    }
}

TEST_F(ChipId, CommandStreamIsOneAutoselectWriteThenThreeSingleResets)
{
    insert(sim::flash_cart());
    EXPECT_TRUE(flash_id_probe());
    std::vector<BusCycle> expected = {
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0x90),
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),
    };
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 4);
    EXPECT_GT(adapter().counters().window_reads, 0);
}

TEST_F(ChipId, LeavesTheChipInReadMode)
{
    for (uint8_t type : {uint8_t(0x85), uint8_t(0x81)}) {  // accepted and refused alike
        insert(sim::flash_cart(type));
        std::vector<uint8_t> header = header_bytes();
        adapter().load_memory(header.data(), header.size());
        flash_id_probe();

        static uint8_t window[1024];
        ASSERT_EQ(read_cart_window(window, 1024, 0), 1024);
        EXPECT_EQ(std::memcmp(window, header.data(), header.size()), 0);
    }
}

TEST_F(ChipId, NothingReadIsNeverTakenForAnEarlierAnswer)
{
    insert(sim::flash_cart());
    EXPECT_TRUE(flash_id_probe());  // scratch_buffer now holds 0x98 0x2F

    sim::CartConfig none;
    none.kind = sim::CartKind::none;
    insert(none);
    EXPECT_FALSE(flash_id_probe());

    insert(sim::flash_cart());
    leave_earlier_answer_in_scratch();
    adapter().faults.short_read_at = 0;  // the window delivers nothing
    EXPECT_FALSE(flash_id_probe());
    // The reset still follows the failed read.
    std::vector<BusCycle> cycles = bus_cycles();
    ASSERT_GE(cycles.size(), 3u);
    std::vector<BusCycle> tail(cycles.end() - 3, cycles.end());
    EXPECT_EQ(tail, (std::vector<BusCycle>{W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)}));
}

TEST_F(ChipId, IdWindowOfTheSecondChip)
{
    insert(sim::flash_cart(0x83));
    static uint8_t window[1024];
    ASSERT_EQ(read_id_window(0x200000, window), 1024);
    EXPECT_EQ(window[0], 0x98);
    EXPECT_EQ(window[1], 0x2F);
    EXPECT_EQ(window[3], 0x83);
    std::vector<BusCycle> expected = {
        W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0x90),
        W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0xF0),
    };
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 4);
}

TEST_F(ChipId, IdWindowIsEmptyWhenAutoselectDidNotArrive)
{
    insert(sim::flash_cart());
    adapter().faults.fail_command_write_at = 0;
    static uint8_t window[1024];
    EXPECT_EQ(read_id_window(0, window), 0);
    // The single resets are sent all the same.
    EXPECT_EQ(bus_cycles(),
              (std::vector<BusCycle>{W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)}));
}

}  // namespace

namespace {

// Cartridge data that happens to look like the chip's answer is not taken
// for it when the autoselect command never reached the adapter.
TEST_F(ChipId, ProbeRefusesWhenAutoselectDidNotArrive)
{
    insert(sim::flash_cart());
    const uint8_t look_alike[4] = {0x98, 0x2F, 0x00, 0x85};
    adapter().load_memory(look_alike, sizeof look_alike);
    adapter().faults.fail_command_write_at = 0;
    EXPECT_FALSE(flash_id_probe());
    EXPECT_EQ(bus_cycles(),
              (std::vector<BusCycle>{W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)}));
}

}  // namespace
