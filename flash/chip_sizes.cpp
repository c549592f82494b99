/*
 * Finds a chip's size in bytes by scanning a small table for the row where both autoselect codes
 * match; one matching code alone is not enough.
 */
#include "flash/chip_sizes.h"

const ChipSize chip_sizes[] = {
    {0x98, 0xAB, 0x80000},  {0x20, 0x4C, 0x80000},  {0x98, 0x2C, 0x100000}, {0xEC, 0x2C, 0x100000},
    {0x98, 0x2F, 0x200000}, {0xEC, 0x2F, 0x200000}, {0x04, 0xC7, 0x200000},
};

const int chip_size_count = sizeof chip_sizes / sizeof chip_sizes[0];

int32_t chip_size_for(uint8_t manufacturer, uint8_t device)
{
    for (int i = 0; i < chip_size_count; ++i)
        if (chip_sizes[i].manufacturer == manufacturer && chip_sizes[i].device == device)
            return chip_sizes[i].size;
    return 0;
}
