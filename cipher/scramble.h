// The header scrambling flash cartridges expect: bytes 0..255 as 32 Blowfish
// ECB blocks under the adapter's key, each 32-bit half little-endian.
#pragma once

#include "cipher/blowfish.h"

#include <cstdint>

void scramble_header(const uint8_t key[8], uint8_t* image);
// The inverse, as the adapter applies it before programming.
void unscramble_header(const uint8_t key[8], uint8_t* image);

// One 8-byte block of the header, in place, under a context already keyed
// with blowfish_init (for callers that treat blocks one at a time).
void scramble_block(const BlowfishContext& ctx, uint8_t* block);
void unscramble_block(const BlowfishContext& ctx, uint8_t* block);
