// The .ngf save file of the common NEO GEO Pocket emulators, little-endian:
// a header (u16 magic, u16 block count, u32 length of the whole file), then
// per block a u32 address in the console's memory map, a u32 length and the
// bytes. The first chip's cartridge address X is console address
// ngf_chip0_base + X, the second chip's chip-relative address Y is
// ngf_chip1_base + Y.
#pragma once

#include <cstdint>

constexpr uint16_t ngf_magic = 0x0053;
constexpr uint32_t ngf_header_size = 8;
constexpr uint32_t ngf_block_header_size = 8;
constexpr uint32_t ngf_chip0_base = 0x200000;
constexpr uint32_t ngf_chip1_base = 0x800000;
constexpr uint32_t ngf_chip_span = 0x200000;  // each chip's room in the map
// A save is a few of a cartridge's sectors; no file of a 4 MiB cartridge's
// blocks is larger than this.
constexpr uint32_t ngf_max_file_size = 0x400000 + 0x10000;
// Block addresses and lengths come in whole sectors, the smallest 8 KiB.
constexpr uint32_t ngf_sector_grain = 0x2000;
