// The sector layout of a 16-Mbit top-boot chip and the erase steps per
// image size, as data for the procedures in sector_map.cpp.
#pragma once

#include <cstdint>

constexpr uint32_t main_sector_size = 0x10000;  // entries 0..31 of each chip
constexpr int main_sector_entries = 32;         // 31 is 0x1F0000, the 32 KiB boot sector

// Entries 32, 33, 34 of chip 0: the two 8 KiB and the 16 KiB boot sectors.
constexpr int boot_sector_entries = 3;
extern const uint32_t boot_sector_starts[boot_sector_entries];

struct EraseSteps {
    int32_t size_up_to;  // inclusive bound on the image size
    int steps;
};
constexpr int erase_steps_rows = 5;
// Checked in order; an image larger than the last bound takes erase_steps_all.
extern const EraseSteps erase_steps_table[erase_steps_rows];
constexpr int erase_steps_all = 70;
