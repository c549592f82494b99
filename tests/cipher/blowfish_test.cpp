// The cipher against published known answers, and the header scrambling
// against standard Blowfish.
#include "cipher/blowfish.h"
#include "cipher/scramble.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    // Two digits make one byte, so "4EF9" gives 0x4E, 0xF9; an unpaired last digit is ignored.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

uint32_t load_be(const uint8_t* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // in a signed int. Bytes 4E F9 97 45 load as 0x4EF99745.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void store_be(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Standard Blowfish ECB on 8-byte blocks (halves big-endian).
void standard_ecb(const uint8_t key[8], uint8_t* data, size_t n)
{
    BlowfishContext ctx;
    blowfish_init(ctx, key, 8);
    // Each block is encrypted on its own with the same key schedule, and a tail shorter than 8
    // bytes stays as it is.
    for (size_t at = 0; at + 8 <= n; at += 8) {
        uint32_t l = load_be(data + at), r = load_be(data + at + 4);
        blowfish_encrypt_block(ctx, l, r);
        store_be(data + at, l);
        store_be(data + at + 4, r);
    }
}

// Turns 01 02 03 04 into 04 03 02 01, which changes the byte order of each cipher half. A second
// call restores the data.
void reverse_groups_of_four(uint8_t* data, size_t n)
{
    for (size_t at = 0; at + 4 <= n; at += 4)
        std::reverse(data + at, data + at + 4);
}

const uint8_t test_key[8] = {0x4B, 0x65, 0x73, 0x74, 0x72, 0x65, 0x6C, 0x21};

}  // namespace

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's published Blowfish ECB vectors.
const KnownAnswer known_answers[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
};

TEST(Blowfish, KnownAnswersEncryptAndDecrypt)
{
    for (const KnownAnswer& v : known_answers) {
        const auto key = hex(v.key), plain = hex(v.plain), cipher = hex(v.cipher);
        BlowfishContext ctx;
        blowfish_init(ctx, key.data(), 8);
        uint32_t l = load_be(plain.data()), r = load_be(plain.data() + 4);
        // The halves are encrypted in place, so the decryption below starts from the ciphertext
        // just checked and must return to the plain text.
        blowfish_encrypt_block(ctx, l, r);
        EXPECT_EQ(l, load_be(cipher.data())) << v.key << " " << v.plain;
        EXPECT_EQ(r, load_be(cipher.data() + 4)) << v.key << " " << v.plain;
        blowfish_decrypt_block(ctx, l, r);
        EXPECT_EQ(l, load_be(plain.data())) << v.key;
        EXPECT_EQ(r, load_be(plain.data() + 4)) << v.key;
    }
}

TEST(ScrambleHeader, EqualsStandardBlowfishOnByteReversedHalves)
{
    std::vector<uint8_t> image = test_bytes(1024, 1);
    std::vector<uint8_t> expected = image;
    // The expected header is built without the scrambling code: reverse each half, encrypt as
    // standard Blowfish, then reverse again. Leaving out either reversal would give big-endian
    // halves on that side.
    reverse_groups_of_four(expected.data(), 256);
    standard_ecb(test_key, expected.data(), 256);
    reverse_groups_of_four(expected.data(), 256);

    const std::vector<uint8_t> original = image;
    scramble_header(test_key, image.data());
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 256),
              std::vector<uint8_t>(expected.begin(), expected.begin() + 256));
    // Only the header is scrambled.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 256, image.end()),
              std::vector<uint8_t>(original.begin() + 256, original.end()));
    // Guards against a comparison that would also hold if the first block had come through
    // unchanged.
    EXPECT_NE(std::vector<uint8_t>(image.begin(), image.begin() + 8),
              std::vector<uint8_t>(original.begin(), original.begin() + 8));
}

TEST(ScrambleHeader, EqualBlocksGiveEqualOutputAndUnscrambleInverts)
{
    std::vector<uint8_t> image = test_bytes(512, 2);
    std::copy(image.begin() + 16, image.begin() + 24, image.begin() + 200);  // block 25 = block 2
    const std::vector<uint8_t> original = image;

    scramble_header(test_key, image.data());
    // Blocks 2 and 25 can only stay equal if neither the position nor the preceding blocks enter
    // the result, as chaining would cause.
    EXPECT_TRUE(std::equal(image.begin() + 16, image.begin() + 24, image.begin() + 200));

    unscramble_header(test_key, image.data());
    // Comparing all 512 bytes also shows that the half behind the 256-byte header survives both
    // calls.
    EXPECT_EQ(image, original);
}
