#include "support/test_bytes.h"

std::vector<uint8_t> test_bytes(size_t n, uint32_t seed, bool no_ff)
{
    // xorshift32: small, fast and the same everywhere (std::mt19937 is too,
    // but its distributions are not, and this needs none).
    uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    if (x == 0)
        x = 1;
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
        if (no_ff && b == 0xFF)
            b = 0x7E;
    }
    return bytes;
}
