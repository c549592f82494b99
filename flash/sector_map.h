// Sector start addresses of the two 16-Mbit top-boot chips.
#pragma once

#include "device/cart_memory.h"

#include <cstdint>

constexpr int sector_count = 70;
constexpr int chip_sector_count = 35;  // entries 0..34 chip 0, 35..69 chip 1
constexpr uint32_t second_chip_base = second_chip_start;

extern uint32_t sector_table[sector_count];

void build_sector_table();
// End (exclusive) of sector i (0..69): the next sector's start, or the end
// of its chip. Builds the table first.
uint32_t sector_end(int i);
// How many sectors, from sector 0 in address order, an image of image_size
// bytes reaches into (0 for an empty image, 70 for 4 MiB). Builds the table
// first.
int sectors_covered(uint32_t image_size);
// Erase steps the Flash job makes for an image of image_size bytes:
// 2, 4, 8, 16, 35 or 70.
int erase_count(int32_t image_size);
