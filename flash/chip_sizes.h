// The flash chips that cartridges carry, by autoselect codes, and the size
// probe the Dump job uses when the database does not know a cartridge.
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

// Asks the cartridge for its size: autoselect on chip 0 (and on chip 1 for
// a 2 MiB chip), codes looked up in chip_sizes, chips returned to read mode.
// Uses scratch_buffer. 0 when the chip is not recognised.
int32_t probe_cart_size();
