/*
 * Pins the CRC-32 function to well-known values, to its answer for empty input and to correct
 * results when two threads use it first at the same moment. The other half checks patch_crc32,
 * which changes four bytes so that a block gets a chosen checksum. Other tests build their blocks
 * with that helper, so a failure here can explain failures there.
 */
#include "cart/crc32.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/crc_patch.h"

namespace {

const uint8_t* bytes(const char* text)
{
    return reinterpret_cast<const uint8_t*>(text);
}

TEST(Crc32, CheckValueOfTheNineDigits)
{
    // 0xCBF43926 is the customary check value for this CRC-32 variant; another polynomial, bit
    // order or final inversion would give a different one.
    EXPECT_EQ(crc32_buffer(9, bytes("123456789")), 0xCBF43926u);
}

TEST(Crc32, KnownValues)
{
    // A lone zero byte still gives a nonzero result, which tells a register started at all ones
    // from one started at 0.
    const uint8_t zero = 0;
    EXPECT_EQ(crc32_buffer(1, &zero), 0xD202EF8Du);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc32_buffer(static_cast<int32_t>(std::strlen(fox)), bytes(fox)), 0x414FA339u);
}

TEST(Crc32, CountOfZeroOrLessGivesZeroWithoutReading)
{
    // A null pointer makes a read likely to crash, and INT32_MIN would become a huge length if the
    // count were turned unsigned before the check.
    EXPECT_EQ(crc32_buffer(0, nullptr), 0u);
    EXPECT_EQ(crc32_buffer(-1, nullptr), 0u);
    EXPECT_EQ(crc32_buffer(INT32_MIN, nullptr), 0u);
}

// Under ctest every test runs in a process of its own, so this is the first
// use of the table there: both threads race to fill it.
TEST(Crc32, FirstUseFromTwoThreadsAtOnce)
{
    std::vector<uint8_t> block(1024);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    ASSERT_TRUE(patch_crc32(block.data(), block.size(), 100, 0x12345678u));

    // Counts the threads that have started, so that both leave the loop at nearly the same time
    // and their first calls overlap.
    std::atomic<int> ready{0};
    uint32_t results[2] = {0, 0};
    auto worker = [&](int k) {
        ready.fetch_add(1);
        // The deadline keeps the test from hanging if the other thread does not start.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ready.load() < 2 && std::chrono::steady_clock::now() < give_up) {
        }
        // Each thread writes its own element and the results are read after both joins, so the
        // test adds no data race of its own.
        results[k] = crc32_buffer(static_cast<int32_t>(block.size()), block.data());
    };
    std::thread a(worker, 0);
    std::thread b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], 0x12345678u);
    EXPECT_EQ(results[1], 0x12345678u);
}

TEST(Crc32Patch, HitsTheTargetAnywhereInTheBlock)
{
    // The offsets include both ends, 1020 being the last that leaves room for four bytes in 1024,
    // and unaligned positions such as 1 and 513.
    const size_t offsets[] = {0, 1, 32, 513, 1020};
    const uint32_t targets[] = {0x9d8f5b73u, 0u, 0xFFFFFFFFu, 0x00ca5de5u};
    for (size_t offset : offsets) {
        for (uint32_t target : targets) {
            std::vector<uint8_t> block(1024, 0x5A);
            std::vector<uint8_t> before = block;
            ASSERT_TRUE(patch_crc32(block.data(), block.size(), offset, target));
            EXPECT_EQ(crc32_buffer(1024, block.data()), target) << "offset " << offset;
            for (size_t i = 0; i < block.size(); ++i)
                if (i < offset || i >= offset + 4) {
                    ASSERT_EQ(block[i], before[i]) << "byte " << i << " changed";
                }
        }
    }
}

// With 16 bytes, offset 13 would need bytes 13 to 16, one too many, and 12 is the last that fits.
// Offset 17 lies past the end, where an unsigned size minus offset would wrap to a huge number. A
// refusal must leave the block as it was.
TEST(Crc32Patch, RefusesAPatchThatDoesNotFit)
{
    std::vector<uint8_t> block(16, 0x11);
    EXPECT_FALSE(patch_crc32(block.data(), block.size(), 13, 0x1u));
    EXPECT_FALSE(patch_crc32(block.data(), block.size(), 17, 0x1u));
    EXPECT_EQ(block, std::vector<uint8_t>(16, 0x11));
    EXPECT_TRUE(patch_crc32(block.data(), block.size(), 12, 0x1u));
    EXPECT_EQ(crc32_buffer(16, block.data()), 0x1u);
}

}  // namespace
