/*
 * Checks the table of sector starts for two chips of 35 sectors each, and the arithmetic built on
 * that layout: where a sector ends, how many sectors an image touches and how many steps an erase
 * counts for a size. The cases sit on both sides of each boundary, where an off-by-one would show.
 */
#include "flash/sector_map.h"

#include <gtest/gtest.h>

#include <climits>

// The last 64 KiB of each chip are split: 0x1F0000 + 0x8000 = 0x1F8000, then two steps of 0x2000
// and one of 0x4000 reach 0x200000.
TEST(SectorTable, BoundaryEntries)
{
    build_sector_table();
    struct {
        int entry;
        uint32_t address;
    } cases[] = {
        {0, 0x000000},  {1, 0x010000},  {30, 0x1E0000}, {31, 0x1F0000}, {32, 0x1F8000},
        {33, 0x1FA000}, {34, 0x1FC000}, {35, 0x200000}, {65, 0x3E0000}, {66, 0x3F0000},
        {67, 0x3F8000}, {68, 0x3FA000}, {69, 0x3FC000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sector_table[c.entry], c.address) << "entry " << c.entry;
}

TEST(SectorTable, SecondChipMirrorsTheFirstAndEverySectorFollowsTheLast)
{
    for (uint32_t& e : sector_table)
        e = 0xDEADBEEF;  // every entry must be written, not left over
    build_sector_table();
    for (int i = 0; i < chip_sector_count; ++i)
        EXPECT_EQ(sector_table[chip_sector_count + i], sector_table[i] + second_chip_base) << i;
    for (int i = 1; i < sector_count; ++i)
        EXPECT_LT(sector_table[i - 1], sector_table[i]) << i;
}

// Each limit belongs to its own row: 0x20000 gives 2, one byte more gives 4. Compared as unsigned,
// -1 would pass every limit and give 70 instead of 2.
TEST(EraseCount, FirstMatchingRowWithSignedSizes)
{
    struct {
        int32_t size;
        int steps;
    } cases[] = {
        {INT32_MIN, 2}, {-1, 2},        {0, 2},         {1, 2},          {0x20000, 2},   {0x20001, 4},
        {0x40000, 4},   {0x40001, 8},   {0x80000, 8},   {0x80001, 16},   {0x100000, 16}, {0x100001, 35},
        {0x200000, 35}, {0x200001, 70}, {0x400000, 70}, {INT32_MAX, 70},
    };
    for (const auto& c : cases)
        EXPECT_EQ(erase_count(c.size), c.steps) << "size 0x" << std::hex << c.size;
}

TEST(SectorTable, EndsAndSectorsAnImageCovers)
{
    struct {
        int sector;
        uint32_t end;
    } ends[] = {
        {0, 0x10000},   {30, 0x1F0000}, {31, 0x1F8000}, {33, 0x1FC000},
        {34, 0x200000}, {35, 0x210000}, {68, 0x3FC000}, {69, 0x400000},
    };
    for (const auto& c : ends)
        EXPECT_EQ(sector_end(c.sector), c.end) << "sector " << c.sector;

    // A sector counts once the image has a byte in it: 0x1FC000 ends where sector 34 starts and
    // gives 34, 0x1FC001 gives 35.
    struct {
        uint32_t size;
        int sectors;
    } covers[] = {
        {0, 0},         {1, 1},         {0x10000, 1},   {0x10001, 2},   {0x1F0000, 31}, {0x1F8001, 33},
        {0x1FC000, 34}, {0x1FC001, 35}, {0x200000, 35}, {0x200001, 36}, {0x3FC001, 70}, {0x400000, 70},
    };
    for (const auto& c : covers)
        EXPECT_EQ(sectors_covered(c.size), c.sectors) << "size 0x" << std::hex << c.size;
}
