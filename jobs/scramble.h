// The header scrambling flash cartridges expect: bytes 0..255 as 32 Blowfish
// ECB blocks under the adapter's key, each 32-bit half little-endian.
#pragma once

#include <cstdint>

void scramble_header(const uint8_t key[8], uint8_t* image);
// The inverse, as the adapter applies it before programming.
void unscramble_header(const uint8_t key[8], uint8_t* image);
