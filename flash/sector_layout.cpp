#include "flash/sector_layout.h"
#include "flash/sector_map.h"

uint32_t sector_table[sector_count];

const uint32_t boot_sector_starts[boot_sector_entries] = {0x1F8000, 0x1FA000, 0x1FC000};

const EraseSteps erase_steps_table[erase_steps_rows] = {
    {0x20000, 2},    // 128 KiB: sectors 0, 1
    {0x40000, 4},    // 256 KiB
    {0x80000, 8},    // 512 KiB
    {0x100000, 16},  // 1 MiB
    {0x200000, 35},  // all of chip 0
};
