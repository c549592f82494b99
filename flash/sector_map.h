// Sector start addresses of the two 16-Mbit top-boot chips.
#pragma once

#include <cstdint>

constexpr int sector_count = 70;
constexpr int chip_sector_count = 35;  // entries 0..34 chip 0, 35..69 chip 1
constexpr uint32_t second_chip_base = 0x200000;

extern uint32_t sector_table[sector_count];

void build_sector_table();
// Erase steps the Flash job makes for an image of image_size bytes:
// 2, 4, 8, 16, 35 or 70.
int erase_count(int32_t image_size);
