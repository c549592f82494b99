#include "flash/chip_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Codes {
    uint8_t manufacturer;
    uint8_t device;
};

// The rewritable cartridge's codes, a maker and a device each alone, a
// retail chip and codes no table holds.
const Codes codes_tried[] = {{0x98, 0x2F}, {0xEC, 0x2F}, {0x98, 0x2C}, {0x98, 0xAB}, {0x12, 0x34}};

bool rewritable(const Codes& c)
{
    return c.manufacturer == 0x98 && c.device == 0x2F;
}

TEST(ChipKinds, EveryTypeCodeMeetsBothProbesRules)
{
    for (const Codes& c : codes_tried) {
        for (int type = 0; type <= 0xFF; ++type) {
            SCOPED_TRACE(std::to_string(c.manufacturer) + " " + std::to_string(c.device) + " type " +
                         std::to_string(type));
            const ChipKind* kind = chip_kind_for(c.manufacturer, c.device, uint8_t(type));
            const bool flashable = kind && kind->flashable;
            const bool flash_cart = kind && kind->info_flash_cart;
            // The Flash job refuses type 0x81 alone; Info calls the
            // cartridge a flash cartridge above 0x80 and names two types.
            EXPECT_EQ(flashable, rewritable(c) && type != 0x81);
            EXPECT_EQ(flash_cart, rewritable(c) && type > 0x80);
            const std::string line = flash_cart && kind->type_line ? kind->type_line : "";
            EXPECT_EQ(line, !flash_cart    ? ""
                            : type == 0x85 ? "Flash type: Juniper."
                            : type == 0x83 ? "Flash type: Marlow V1."
                                           : "");
        }
    }
}

TEST(ChipKinds, RowsOfTheSameCodesAgreeOnTheSize)
{
    // The size probe asks by the codes alone, and reads the first row.
    for (int i = 0; i < chip_kind_count; ++i) {
        SCOPED_TRACE(i);
        const ChipKind& k = chip_kinds[i];
        EXPECT_LE(k.type_low, k.type_high);
        EXPECT_GT(k.size, 0);
        EXPECT_EQ(chip_size_for(k.manufacturer, k.device), k.size);
    }
    EXPECT_EQ(chip_size_for(0x12, 0x34), 0);
    // The simulator's cartridge unless told otherwise must be rewritable.
    EXPECT_TRUE(chip_kinds[0].flashable);
    EXPECT_TRUE(chip_kinds[0].info_flash_cart);
}

}  // namespace
