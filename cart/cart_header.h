// Parsing the cartridge header at the start of cartridge memory.
#pragma once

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

// False when the block carries neither signature (info untouched).
bool parse_cart_header(const uint8_t* header, CartInfo& info);
