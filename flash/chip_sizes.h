// The chips that cartridges carry, by their autoselect codes.
#pragma once

#include <cstdint>

struct ChipSize {
    uint8_t manufacturer;
    uint8_t device;
    int32_t size;  // bytes
};

extern const ChipSize chip_sizes[];
extern const int chip_size_count;

// Size for the codes, 0 when the chip is not in the table.
int32_t chip_size_for(uint8_t manufacturer, uint8_t device);
