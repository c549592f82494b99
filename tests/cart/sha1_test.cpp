/*
 * Checks the SHA-1 of whole buffers, printed as lowercase hex, against published digests,
 * including that of empty input.
 */
#include "cart/sha1.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string sha1_of(const std::vector<uint8_t>& data)
{
    uint8_t digest[sha1_size];
    // No hex digest can equal this word, so a failed hash shows up in the caller's comparison.
    if (!sha1_buffer(data.size(), data.data(), digest))
        return "failed";
    return sha1_hex(digest);
}

std::vector<uint8_t> text(const char* t)
{
    return std::vector<uint8_t>(t, t + std::strlen(t));
}

// The standard test vectors, also through the Windows library under wine.
TEST(Sha1, StandardVectors)
{
    EXPECT_EQ(sha1_of(text("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1_of(text("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1_of(text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // This input spans thousands of 64-byte blocks; the 56-byte message above already needs two,
    // because its padding no longer fits in the first.
    EXPECT_EQ(sha1_of(std::vector<uint8_t>(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, NothingToHashNeedsNoData)
{
    uint8_t digest[sha1_size];
    // ASSERT stops here on failure, before an unset digest is formatted.
    ASSERT_TRUE(sha1_buffer(0, nullptr, digest));
    EXPECT_EQ(sha1_hex(digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

}  // namespace
