// The sectors of the top boot-block chips cartridges carry: 64 KiB sectors,
// then 32, 8, 8 and 16 KiB in the chip's top 64 KiB, for every chip size
// chip_kinds knows (16, 8 and 4 Mbit).
#pragma once

#include <cstdint>
#include <vector>

// One sector, as an offset in its chip and a size in bytes.
struct ChipSector {
    uint32_t start;
    uint32_t size;
};

// The top 64 KiB of a chip, as offsets from its start.
constexpr int top_sector_count = 4;
extern const ChipSector top_sectors[top_sector_count];
constexpr uint32_t top_block_size = 0x10000;
constexpr uint32_t smallest_sector_size = 0x2000;

// Whether a chip of this many bytes has a map here (4, 8 or 16 Mbit).
bool is_mapped_chip_size(uint32_t chip_size);

// The sectors of a chip of chip_size bytes in address order; empty when
// is_mapped_chip_size says no.
std::vector<ChipSector> chip_sectors(uint32_t chip_size);
