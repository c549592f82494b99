/*
 * Spells a digest as lower-case hex, high nibble of each byte first, so 0xA3 becomes "a3".
 */
#include "cart/sha1.h"

std::string sha1_hex(const uint8_t digest[sha1_size])
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sha1_size);
    for (size_t i = 0; i < sha1_size; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}
