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

// What the size probe found, for the line that tells where the size came from.
struct CartSizeProbe {
    bool answered = false;       // chip 0 gave a full identification window
    uint8_t manufacturer = 0;    // chip 0's codes (valid when answered)
    uint8_t device = 0;
    bool second_chip = false;    // a known chip answered at 0x200000
    uint8_t manufacturer2 = 0;   // its codes (valid when second_chip)
    uint8_t device2 = 0;
    int32_t size = 0;            // what probe_cart_size returned
};

// Asks the cartridge for its size: autoselect on chip 0 (and on chip 1 for
// a 2 MiB chip), codes looked up in chip_sizes, chips returned to read mode.
// Uses scratch_buffer. 0 when the chip is not recognised.
int32_t probe_cart_size();
// The same, telling what was found in *found (when given).
int32_t probe_cart_size(CartSizeProbe* found);
