/*
 * Expands a key into the P-array and S-boxes of a BlowfishContext, then encrypts or decrypts one
 * pair of 32-bit halves with it. blowfish_init must run first, and it uses blowfish_encrypt_block
 * itself to derive the tables.
 */
#include "cipher/blowfish.h"

#include "cipher/blowfish_tables.h"

#include <cstring>

namespace {

// One table lookup per byte, highest byte in S[0]; the sums wrap at 32 bits.
uint32_t feistel(const BlowfishContext& ctx, uint32_t x)
{
    const uint32_t a = x >> 24, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
    return ((ctx.S[0][a] + ctx.S[1][b]) ^ ctx.S[2][c]) + ctx.S[3][d];
}

}  // namespace

void blowfish_init(BlowfishContext& ctx, const uint8_t* key, int key_length)
{
    std::memcpy(ctx.S, blowfish_initial_s, sizeof ctx.S);
    int k = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int j = 0; j < 4; ++j) {
            // Key bytes repeat until 18 words are filled: an 8-byte key is used nine times. With
            // no key the words stay zero.
            word = (word << 8) | (key_length > 0 ? key[k] : 0);
            if (key_length > 0)
                k = (k + 1) % key_length;
        }
        ctx.P[i] = blowfish_initial_p[i] ^ word;
    }
    // Each result replaces table entries the next encryption reads, and left and right carry on
    // from P into S, so the order matters.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        blowfish_encrypt_block(ctx, left, right);
        ctx.P[i] = left;
        ctx.P[i + 1] = right;
    }
    for (auto& box : ctx.S) {
        for (int i = 0; i < 256; i += 2) {
            blowfish_encrypt_block(ctx, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void blowfish_encrypt_block(const BlowfishContext& ctx, uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= ctx.P[i];
        r ^= feistel(ctx, l);
        const uint32_t t = l;
        l = r;
        r = t;
    }
    // Undoes the swap that ended the last round.
    const uint32_t t = l;
    l = r;
    r = t;
    r ^= ctx.P[16];
    l ^= ctx.P[17];
    left = l;
    right = r;
}

void blowfish_decrypt_block(const BlowfishContext& ctx, uint32_t& left, uint32_t& right)
{
    uint32_t l = left, r = right;
    // Same rounds with the subkeys reversed: 17 down to 2, then 1 and 0.
    for (int i = 17; i > 1; --i) {
        l ^= ctx.P[i];
        r ^= feistel(ctx, l);
        const uint32_t t = l;
        l = r;
        r = t;
    }
    const uint32_t t = l;
    l = r;
    r = t;
    r ^= ctx.P[1];
    l ^= ctx.P[0];
    left = l;
    right = r;
}
