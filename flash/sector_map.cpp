/*
 * Fills the shared sector_table from the layout constants and answers questions about sectors and
 * erase steps. The table holds zeros until build_sector_table runs, so the functions here that
 * read it call that first.
 */
#include "flash/sector_map.h"

#include "flash/sector_layout.h"

void build_sector_table()
{
    for (int i = 0; i < main_sector_entries; ++i) {
        sector_table[i] = i * main_sector_size;
        sector_table[chip_sector_count + i] = i * main_sector_size + second_chip_base;
    }
    for (int k = 0; k < boot_sector_entries; ++k) {
        sector_table[main_sector_entries + k] = boot_sector_starts[k];
        sector_table[chip_sector_count + main_sector_entries + k] = boot_sector_starts[k] + second_chip_base;
    }
}

int erase_count(int32_t image_size)
{
    for (const EraseSteps& row : erase_steps_table)
        if (image_size <= row.size_up_to)
            return row.steps;
    return erase_steps_all;
}

uint32_t sector_end(int i)
{
    build_sector_table();
    return i + 1 < sector_count ? sector_table[i + 1] : 2 * second_chip_base;
}

int sectors_covered(uint32_t image_size)
{
    build_sector_table();
    // A sector counts once the image passes its start: 0x10000 bytes reach into 1, 0x10001 into 2.
    int n = 0;
    while (n < sector_count && sector_table[n] < image_size)
        ++n;
    return n;
}
