// Parsing the cartridge header at the start of cartridge memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct CartInfo {
    int32_t found = 0;
    int32_t catalog_number = 0;
    int32_t size = 0;
    int32_t system_code = 0;
    std::string header_title;  // UTF-8 (each header byte taken as Latin-1)
    std::string title;         // UTF-8
    std::string description;   // UTF-8
};

// The header block is the first 1024 bytes of cartridge memory.
constexpr int32_t cart_header_size = 1024;
// The system code of a Color cartridge; any other marks a monochrome one.
constexpr int32_t cart_color_system = 0x10;

// Identifies the game of a 1024-byte header block: by catalog number, then
// by the CRC-32 of the whole block, else by the header's own title (found 0,
// size 1). False when the block carries neither signature (info untouched).
bool parse_cart_header(const uint8_t* header, CartInfo& info);

// Whether the first count bytes of an image begin with either signature:
// without one the console does not start the image.
bool has_cart_signature(const uint8_t* bytes, size_t count);

// Each byte as the Latin-1 character of the same code, in UTF-8.
std::string latin1_to_utf8(const uint8_t* bytes, size_t count);
