/*
 * Checks the lookups over the built-in game tables: by catalog number, by header checksum and by
 * checksum of the whole image. The tables hold repeated keys, so the order of rows decides the
 * answer, and the expected values pin the first match. A miss gives a null pointer, or 0 from the
 * size lookup.
 */
#include "cart/game_db.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FindCatalogRow, FirstRowWinsASharedNumber)
{
    struct Case {
        uint32_t catalog_number;
        const char* english_title;
    };
    // Reordering the catalog rows can change which game a shared number names; 103 and 104 are the
    // cases here that would show it.
    const Case cases[] = {
        {7, "Pocket Sports Series - Baseball Stars (Euro, Jpn)"},
        {103, "Delta Warp (Jpn)"},       // not the SNK Cardfighter's Version later on
        {104, "Pocket Reversi (Euro)"},  // not the Capcom Cardfighter's Version
        {102, "Big Bang Pro Wrestling (Jpn)"},
        {117, "Cool Boarders Pocket (Euro, Jpn)"},
        {82, "Pachi-Slot Aruze Oukoku Pocket - Hanabi (Jpn, v3)"},
        {148, " Fighters (Jpn)"},
        {153, "Evolution - Eternal Dungeons (Euro)"},
        {1, "Pocket Fighting Series - King of Fighters R-1 (Euro, Jpn)"},
    };
    for (const Case& c : cases) {
        const CatalogRow* row = find_catalog_row(c.catalog_number);
        ASSERT_NE(row, nullptr) << c.catalog_number;
        EXPECT_EQ(std::string(row->english_title), c.english_title);
    }
}

TEST(FindCatalogRow, NumbersNoRowCarries)
{
    // These cover a gap in the numbering (3), the first number past the highest row (154) and
    // values wider than 16 bits. 0x10007 has 7 in its low half, so a lookup that cut the number to
    // 16 bits would wrongly find row 1.
    const uint32_t numbers[] = {0, 3, 154, 256, 65535, 0x10007, 0xFFFFFFFFu};
    for (uint32_t n : numbers)
        EXPECT_EQ(find_catalog_row(n), nullptr) << n;
}

TEST(LookupSizeByCrc, FirstRowWinsASharedChecksum)
{
    // A size of 0 stands for no match, which works because table rows have sizes above 0.
    struct Case {
        uint32_t header_crc;
        int32_t size;
    };
    const Case cases[] = {
        {0x00ca5de5, 524288},  // the [!] row, not the 525178 of [b1]
        {0x04b98e65, 524288},  // [b1] comes before the 1048576 of the good dump
        {0x6ec711f2, 131072},
        {0x9d8f5b73, 32768},
        {0xcb51c1af, 65536},
        {0x12345678, 0},  // no row
        {0, 0},           // an unknown checksum is no checksum of 0
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup_size_by_crc(c.header_crc), c.size) << std::hex << c.header_crc;
}

TEST(FindCrcRow, FirstRowWinsASharedChecksum)
{
    // Two BIOS dumps share this header checksum, and the earlier row gives the name.
    const CrcRow* row = find_crc_row(0xcb51c1af);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->name), "Neo Geo Pocket BIOS (J)");
    row = find_crc_row(0x00ca5de5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->name), "Delta Warp (J) [!]");
    // Rows with an unknown checksum store 0, so a search that ignored the known flag would return
    // one of them here.
    EXPECT_EQ(find_crc_row(0), nullptr);
    EXPECT_EQ(find_crc_row(0x12345678), nullptr);
}

// The image checksum tells apart dumps whose headers are identical: 0x70340f30 names the [b1] dump
// of Delta Warp, which the header checksum 0x00ca5de5 cannot reach because the [!] row comes
// first.
TEST(FindCrcRowByImage, NamesTheDumpOfAWholeImage)
{
    struct Case {
        uint32_t image_crc;
        const char* name;
    };
    const Case cases[] = {
        {0x20f09880, "Pocket Reversi (UE)"},
        {0x70340f30, "Delta Warp (J) [b1]"},
        {0x6eeb6f40, "Neo Geo Pocket Color BIOS (JE)"},
        {0x0cd0bab6, "Adventures of Gus and Rob V1, The (PD)"},  // header checksum unknown
    };
    for (const Case& c : cases) {
        const CrcRow* row = find_crc_row_by_image(c.image_crc);
        ASSERT_NE(row, nullptr) << std::hex << c.image_crc;
        EXPECT_EQ(std::string(row->name), c.name);
    }
    EXPECT_EQ(find_crc_row_by_image(0), nullptr);
    EXPECT_EQ(find_crc_row_by_image(0x9d8f5b73), nullptr);  // a header checksum, not an image one
}

}  // namespace
