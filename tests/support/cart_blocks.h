// Cartridge memory for the report and dump tests: header blocks and images
// whose CRC-32 hits the values the game database carries.
#pragma once

#include "support/crc_patch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "support/test_bytes.h"

// Bytes that look like program data and never form a signature by chance.
inline std::vector<uint8_t> noise_bytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> bytes = test_bytes(n, seed);
    if (n > 0)
        bytes[0] = 0x00;
    return bytes;
}

// A 1024-byte header block: licence text, catalog number, system code and
// a 12-byte title (shorter titles end with NUL), the rest noise.
inline std::vector<uint8_t> header_block(uint16_t catalog, uint8_t system, const char* title,
                                         uint32_t seed = 1)
{
    std::vector<uint8_t> block = noise_bytes(1024, seed);
    const char licence[] = " LICENSED BY SNK CORPORATION";
    std::memcpy(block.data(), licence, 28);
    block[0x20] = static_cast<uint8_t>(catalog & 0xFF);
    block[0x21] = static_cast<uint8_t>(catalog >> 8);
    block[0x23] = system;
    std::memset(block.data() + 0x24, 0, 12);
    std::memcpy(block.data() + 0x24, title, std::min<size_t>(std::strlen(title), 12));
    return block;
}

// A ROM image file's bytes as a game's build gives them: n bytes of noise
// that begin with the Color header of a game no table lists.
inline std::vector<uint8_t> rom_image(size_t n, uint32_t seed, const char* title = "HOMEBREW")
{
    std::vector<uint8_t> image = noise_bytes(n, seed);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, title, seed);
    std::copy(header.begin(), header.begin() + static_cast<long>(std::min(n, header.size())), image.begin());
    return image;
}

// An image of size bytes that starts with header (patched at 0x40 so that
// the first 1024 bytes hit header_crc) and, when image_crc is given, is
// patched at 0x1000 so that the whole image hits image_crc.
inline std::vector<uint8_t> cart_image(std::vector<uint8_t> header, size_t size, uint32_t header_crc,
                                       const uint32_t* image_crc = nullptr, uint32_t seed = 7)
{
    std::vector<uint8_t> image = noise_bytes(size, seed);
    patch_crc32(header.data(), header.size(), 0x40, header_crc);
    std::memcpy(image.data(), header.data(), header.size());
    if (image_crc)
        patch_crc32(image.data(), image.size(), 0x1000, *image_crc);
    return image;
}
