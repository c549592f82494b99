/*
 * Applies Blowfish in place to the first 256 bytes of an image. The key is expanded once per
 * header, and each 8-byte block then passes through load_le, the cipher and store_le.
 */
#include "cipher/scramble.h"

#include "cipher/blowfish.h"

namespace {

// Bytes 01 02 03 04 load as 0x04030201. Widening before the shift keeps a high top byte out of the
// sign bit of int.
uint32_t load_le(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_le(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

// Each half is taken little-endian, unlike standard Blowfish's byte order.
void scramble_block(const BlowfishContext& ctx, uint8_t* block)
{
    uint32_t left = load_le(block), right = load_le(block + 4);
    blowfish_encrypt_block(ctx, left, right);
    store_le(block, left);
    store_le(block + 4, right);
}

// Must use the same byte order as scramble_block, or the round trip fails.
void unscramble_block(const BlowfishContext& ctx, uint8_t* block)
{
    uint32_t left = load_le(block), right = load_le(block + 4);
    blowfish_decrypt_block(ctx, left, right);
    store_le(block, left);
    store_le(block + 4, right);
}

// The header is 32 independent 8-byte blocks (ECB).
void scramble_header(const uint8_t key[8], uint8_t* image)
{
    BlowfishContext ctx;
    blowfish_init(ctx, key, 8);
    for (int k = 0; k < 32; ++k)
        scramble_block(ctx, image + 8 * k);
}

// Needs the key the header was scrambled under; a wrong one gives no error, just different bytes.
void unscramble_header(const uint8_t key[8], uint8_t* image)
{
    BlowfishContext ctx;
    blowfish_init(ctx, key, 8);
    for (int k = 0; k < 32; ++k)
        unscramble_block(ctx, image + 8 * k);
}
