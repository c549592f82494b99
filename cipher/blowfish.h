// Standard Blowfish (16 rounds) on 32-bit halves.
#pragma once

#include <cstdint>

// Filled by blowfish_init; the block functions only read it, so one context can serve any number
// of blocks.
struct BlowfishContext {
    uint32_t P[18];
    uint32_t S[4][256];
};

void blowfish_init(BlowfishContext& ctx, const uint8_t* key, int key_length);
void blowfish_encrypt_block(const BlowfishContext& ctx, uint32_t& left, uint32_t& right);
void blowfish_decrypt_block(const BlowfishContext& ctx, uint32_t& left, uint32_t& right);
