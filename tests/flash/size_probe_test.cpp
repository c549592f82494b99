#include "sim_cart.h"

#include "device/buffers.h"
#include "device/cart_memory.h"
#include "flash/size_probe.h"
#include "support/test_bytes.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

class SizeProbe : public SimCart {
protected:
    // Game data in every chip, never erased bytes, under a header whose
    // first bytes " L" are the codes of a real 512 KiB chip.
    void fill()
    {
        std::vector<uint8_t> data = test_bytes(adapter().memory().size(), 5, true);
        const char header[] = " LICENSED BY SNK CORPORATION";
        std::memcpy(data.data(), header, sizeof header - 1);
        adapter().load_memory(data.data(), data.size());
    }
};

// Loses the nth batch that holds the command byte (0x90 autoselect, 0xF0 reset).
std::function<void(sim::Adapter&)> lose(uint8_t command, long nth, long count = 1)
{
    return [=](sim::Adapter& a) {
        a.faults.lose_command_byte = command;
        a.faults.lose_batch_at = nth;
        a.faults.lose_batch_count = count;
    };
}

std::function<void(sim::Adapter&)> short_read_at(long offset)
{
    return [=](sim::Adapter& a) { a.faults.short_read_at = offset; };
}

void erase_chip_1(sim::Adapter& a)
{
    const std::vector<uint8_t> erased(0x200000, 0xFF);
    a.load_memory(erased.data(), erased.size(), 0x200000);
}

struct ProbeCase {
    const char* what;
    sim::CartConfig cart;
    std::function<void(sim::Adapter&)> setup;
    SizeFinding finding;
    int32_t size;
};

TEST_F(SizeProbe, TheChipsCodesCountOnlyWhereTheDataBearsThemOut)
{
    const auto confirmed = SizeFinding::confirmed;
    const auto not_recognised = SizeFinding::not_recognised;
    const auto not_confirmed = SizeFinding::not_confirmed;
    const ProbeCase cases[] = {
        // Every kind of cartridge, each chip answering.
        {"retail 0x98 0xAB", sim::retail_cart(0x80000, 0x98, 0xAB), nullptr, confirmed, 0x80000},
        {"retail 0x20 0x4C", sim::retail_cart(0x80000, 0x20, 0x4C), nullptr, confirmed, 0x80000},
        {"retail 0x98 0x2C", sim::retail_cart(0x100000, 0x98, 0x2C), nullptr, confirmed, 0x100000},
        {"retail 0xEC 0x2C", sim::retail_cart(0x100000, 0xEC, 0x2C), nullptr, confirmed, 0x100000},
        {"retail 0x98 0x2F", sim::retail_cart(0x200000, 0x98, 0x2F), nullptr, confirmed, 0x200000},
        {"retail 0xEC 0x2F", sim::retail_cart(0x200000, 0xEC, 0x2F), nullptr, confirmed, 0x200000},
        {"retail 0x04 0xC7", sim::retail_cart(0x200000, 0x04, 0xC7), nullptr, confirmed, 0x200000},
        {"one-chip flash", sim::one_chip_flash_cart(), nullptr, confirmed, 0x200000},
        {"two-chip flash", sim::flash_cart(), nullptr, confirmed, 0x400000},
        // Codes no row knows, or no answer at all.
        {"unknown chip", sim::retail_cart(0x200000, 0x12, 0x34), nullptr, not_recognised, 0x400000},
        {"known maker, unknown device", sim::retail_cart(0x100000, 0x98, 0x2D), nullptr, not_recognised,
         0x400000},
        {"no cartridge", sim::no_cart(), nullptr, not_recognised, 0x400000},
        {"window delivers nothing", sim::retail_cart(0x80000, 0x98, 0xAB), short_read_at(0), not_recognised,
         0x400000},
        // The header shows " L" when chip 0's autoselect is lost.
        {"chip 0's autoselect lost, 2 MiB retail", sim::retail_cart(0x200000, 0xEC, 0x2F), lose(0x90, 0),
         not_recognised, 0x400000},
        {"chip 0's autoselect lost, two-chip flash", sim::flash_cart(), lose(0x90, 0), not_recognised,
         0x400000},
        // Chip 1's autoselect lost: its data shows, so it is there.
        {"chip 1's autoselect lost", sim::flash_cart(), lose(0x90, 1), not_confirmed, 0x400000},
        // An erased first window looks like no chip: it is asked again.
        {"chip 1's autoselect lost, its first window erased", sim::flash_cart(),
         [](sim::Adapter& a) {
             lose(0x90, 1)(a);
             const std::vector<uint8_t> erased(0x400, 0xFF);
             a.load_memory(erased.data(), erased.size(), 0x200000);
         },
         confirmed, 0x400000},
        {"chip 1's autoselect lost, chip 1 erased", sim::flash_cart(),
         [](sim::Adapter& a) {
             lose(0x90, 1)(a);
             erase_chip_1(a);
         },
         confirmed, 0x400000},
        // ... lost every time: then only an erased chip passes for none,
        // and the 2 MiB left out hold nothing.
        {"chip 1's autoselect always lost, chip 1 erased", sim::flash_cart(),
         [](sim::Adapter& a) {
             lose(0x90, 1, 100)(a);
             erase_chip_1(a);
         },
         confirmed, 0x200000},
        {"chip 1's window fails", sim::flash_cart(), short_read_at(0x200000), not_confirmed, 0x400000},
        // A smaller chip must mirror through chip 0's window.
        {"512 KiB codes on a chip that does not mirror", sim::retail_cart(0x200000, 0x98, 0xAB), nullptr,
         not_confirmed, 0x400000},
        {"mirror window fails", sim::retail_cart(0x80000, 0x98, 0xAB), short_read_at(0x80000), not_confirmed,
         0x400000},
        // A lost reset is sent again until the chip reads as before.
        {"chip 0's reset lost", sim::retail_cart(0x80000, 0x98, 0xAB), lose(0xF0, 1), confirmed, 0x80000},
        {"chip 1's reset lost", sim::flash_cart(), lose(0xF0, 3), confirmed, 0x400000},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.what);
        insert(c.cart);
        if (c.cart.kind != sim::CartKind::none)
            fill();
        if (c.setup)
            c.setup(adapter());
        const CartSizeProbe p = probe_cart_size();
        EXPECT_EQ(p.finding, c.finding);
        EXPECT_EQ(p.size, c.size);
        EXPECT_TRUE(p.read_mode);
        EXPECT_FALSE(adapter().chip_in_autoselect(0));
        EXPECT_FALSE(adapter().chip_in_autoselect(1));
    }
}

TEST_F(SizeProbe, TellsWhatTheChipsAnswered)
{
    insert(sim::retail_cart(0x100000, 0xEC, 0x2C));
    CartSizeProbe p = probe_cart_size();
    EXPECT_TRUE(p.chip0.answered);
    EXPECT_EQ(p.chip0.manufacturer, 0xEC);
    EXPECT_EQ(p.chip0.device, 0x2C);
    EXPECT_FALSE(p.chip1.answered);

    insert(sim::flash_cart());
    fill();
    p = probe_cart_size();
    EXPECT_TRUE(p.chip1.answered);
    EXPECT_EQ(p.chip1.manufacturer, 0x98);
    EXPECT_EQ(p.chip1.device, 0x2F);

    insert(sim::one_chip_flash_cart());
    p = probe_cart_size();
    EXPECT_TRUE(p.chip0.answered);
    EXPECT_FALSE(p.chip1.answered);
}

TEST_F(SizeProbe, AsksTheSecondChipOnlyForA2MiBChip)
{
    insert(sim::flash_cart());
    fill();
    probe_cart_size();
    const std::vector<BusCycle> chip0 = {
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),  // one write
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0x90),  // one write
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),  // three writes
    };
    std::vector<BusCycle> expected = chip0;
    for (const BusCycle& c : chip0)
        expected.push_back(W(c.address + 0x200000, c.byte));
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 10);

    insert(sim::retail_cart(0x100000, 0x98, 0x2C));
    probe_cart_size();
    EXPECT_EQ(bus_cycles(), chip0);

    // No chip 1 is taken only after it was asked four times.
    insert(sim::retail_cart(0x200000, 0x98, 0x2F));
    ASSERT_EQ(probe_cart_size().size, 0x200000);
    EXPECT_EQ(command_writes(), 5 + 4 * 5);
}

TEST_F(SizeProbe, LeavesBothChipsShowingTheirData)
{
    insert(sim::flash_cart());
    fill();
    ASSERT_EQ(probe_cart_size().size, 0x400000);

    static uint8_t window[1024];
    for (uint32_t at : {0u, 0x200000u}) {
        ASSERT_EQ(read_cart_memory(window, 1024, at), 1024);
        EXPECT_EQ(std::memcmp(window, adapter().memory().data() + at, 1024), 0) << std::hex << at;
    }
}

TEST_F(SizeProbe, KeepsToItsOwnRegionOfScratchBuffer)
{
    // Both chips asked, chip 1 four times: the most windows a probe reads.
    for (const sim::CartConfig& cart : {sim::flash_cart(), sim::retail_cart(0x200000, 0x98, 0x2F)}) {
        insert(cart);
        fill();
        std::memset(scratch_buffer, 0x3C, scratch_buffer_size);  // a header window, and more
        probe_cart_size();
        for (uint32_t i = 0; i < scratch_buffer_size; ++i) {
            if (i < scratch_probe_at || i >= scratch_probe_at + scratch_probe_size) {
                ASSERT_EQ(scratch_buffer[i], 0x3C) << "scratch_buffer[" << i << "]";
            }
        }
    }
}

TEST_F(SizeProbe, AChipThatStaysInAutoselectModeIsReported)
{
    insert(sim::retail_cart(0x80000, 0x98, 0xAB));
    fill();
    lose(0xF0, 1, 100)(adapter());  // every reset after the first
    const CartSizeProbe p = probe_cart_size();
    EXPECT_FALSE(p.read_mode);
    EXPECT_TRUE(adapter().chip_in_autoselect(0));
}

}  // namespace
