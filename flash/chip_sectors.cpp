#include "flash/chip_sectors.h"

const ChipSector top_sectors[top_sector_count] = {
    {0x0000, 0x8000},  // 32 KiB
    {0x8000, 0x2000},  // 8 KiB
    {0xA000, 0x2000},  // 8 KiB
    {0xC000, 0x4000},  // 16 KiB
};

bool is_mapped_chip_size(uint32_t chip_size)
{
    return chip_size == 0x80000 || chip_size == 0x100000 || chip_size == 0x200000;
}

std::vector<ChipSector> chip_sectors(uint32_t chip_size)
{
    std::vector<ChipSector> sectors;
    if (!is_mapped_chip_size(chip_size))
        return sectors;
    const uint32_t top = chip_size - top_block_size;
    for (uint32_t at = 0; at < top; at += 0x10000)
        sectors.push_back({at, 0x10000});
    for (const ChipSector& s : top_sectors)
        sectors.push_back({top + s.start, s.size});
    return sectors;
}
