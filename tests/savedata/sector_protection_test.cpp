/*
 * Checks the sector map worked out from a chip's size, and the protection status read from
 * simulated cartridges through the device. Each device test puts in a cartridge, finds the device
 * and only then reads the protection. The finding says how far that read got, and the sector list
 * is examined only when it is ProtectionFinding::read.
 */
#include "flash/sector_protection.h"
#include "device/discovery.h"
#include "flash/chip_sectors.h"
#include "support/sim_env.h"

#include <gtest/gtest.h>

namespace {

TEST(ChipSectors, TopBootMapsOfEachSize)
{
    struct Case {
        uint32_t size;
        size_t count;
        uint32_t top;
    };
    // The top 64 KiB is split in four and the rest is whole 64 KiB sectors: 0x200000 gives 31 + 4
    // = 35, 0x100000 gives 15 + 4 = 19, 0x80000 gives 7 + 4 = 11.
    for (const Case& c :
         {Case{0x200000, 35, 0x1F0000}, Case{0x100000, 19, 0xF0000}, Case{0x80000, 11, 0x70000}}) {
        SCOPED_TRACE(c.size);
        const std::vector<ChipSector> s = chip_sectors(c.size);
        ASSERT_EQ(s.size(), c.count);
        EXPECT_EQ(s[c.count - 4].start, c.top);
        EXPECT_EQ(s[c.count - 4].size, 0x8000u);
        EXPECT_EQ(s[c.count - 3].start, c.top + 0x8000);
        EXPECT_EQ(s[c.count - 1].start + s[c.count - 1].size, c.size);
    }
    // This is the size of two chips together, not of one, so there is no map for it.
    EXPECT_TRUE(chip_sectors(0x400000).empty());
}

TEST(SectorProtection, OfficialCartridgesOfEachSizeShowTheirSaveSector)
{
    for (uint32_t size : {0x80000u, 0x100000u, 0x200000u}) {
        SCOPED_TRACE(size);
        SimEnv env(sim::official_cart(size));
        ASSERT_TRUE(find_device("NGP"));
        const CartProtection p = read_cart_protection();
        ASSERT_EQ(p.finding, ProtectionFinding::read);
        EXPECT_TRUE(p.official());
        EXPECT_EQ(p.chip_size, size);
        int unprotected = 0;
        for (const CartSector& s : p.sectors)
            if (!s.is_protected) {
                ++unprotected;
                EXPECT_EQ(s.start, size - 0x8000);
                EXPECT_EQ(s.size, 0x2000u);
            }
        // Without this count the checks in the loop would pass on a cartridge with no unprotected
        // sector.
        EXPECT_EQ(unprotected, 1);
        // Left in autoselect, the chip would go on answering with its id instead of the game's
        // data.
        EXPECT_FALSE(env.adapter.chip_in_autoselect(0));
    }
}

TEST(SectorProtection, FlashCartridgeHasBothChipsUnprotected)
{
    SimEnv env(sim::flash_cart());
    ASSERT_TRUE(find_device("NGP"));
    const CartProtection p = read_cart_protection();
    ASSERT_EQ(p.finding, ProtectionFinding::read);
    EXPECT_FALSE(p.official());
    // Two chips of 35 sectors each.
    EXPECT_EQ(p.sectors.size(), 70u);
}

TEST(SectorProtection, UnknownChipSizeIsNamed)
{
    SimEnv env(sim::retail_cart(0x80000, 0x12, 0x34));
    ASSERT_TRUE(find_device("NGP"));
    const CartProtection p = read_cart_protection();
    EXPECT_EQ(p.finding, ProtectionFinding::unknown_size);
    // The id bytes are kept although no size is known for them, so a caller can name the chip.
    EXPECT_EQ(p.manufacturer, 0x12);
    EXPECT_EQ(p.device, 0x34);
}

TEST(SectorProtection, LostAutoselectIsNoStatus)
{
    SimEnv env(sim::official_cart(0x200000));
    sim::Faults f;
    f.lose_command_byte = 0x90;
    f.lose_batch_at = 1;  // the second autoselect, of the other sectors' windows
    f.lose_batch_count = 2;
    ASSERT_TRUE(find_device("NGP"));
    // Set after the device is found, so the lost commands fall in the protection read. Without
    // autoselect the windows show memory, which must not pass for status.
    env.adapter.set_faults(f);
    const CartProtection p = read_cart_protection();
    EXPECT_EQ(p.finding, ProtectionFinding::no_answer);
}

}  // namespace
