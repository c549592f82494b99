// What vouches for a dumped image: a known good dump by size, CRC-32 and
// SHA-1, the game database by CRC-32 only, or nothing.
#include "cart/image_check.h"
#include "cart/crc32.h"
#include "cart/game_db.h"

#include "support/crc_patch.h"
#include "support/test_bytes.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

DumpRow row_for(const std::vector<uint8_t>& image, const char* name)
{
    DumpRow row{"ngpc",
                "test",
                name,
                static_cast<uint32_t>(image.size()),
                crc32_buffer(static_cast<int32_t>(image.size()), image.data()),
                {}};
    EXPECT_TRUE(sha1_buffer(image.size(), image.data(), row.sha1));
    return row;
}

TEST(ImageCheck, WhichCheckTheImagePasses)
{
    const std::vector<uint8_t> image = test_bytes(0x8000, 5);
    std::vector<DumpRow> table(dump_table, dump_table + dump_table_rows);
    table.push_back(row_for(image, "Synthetic Test Image"));
    const KnownDumps ours{table.data(), static_cast<int>(table.size())};

    // The same CRC-32 as a game database row, from four bytes patched in.
    const CrcRow& listed_row = crc_table[3];
    ASSERT_TRUE(listed_row.image_crc.known);
    std::vector<uint8_t> listed = image;
    ASSERT_TRUE(patch_crc32(listed.data(), listed.size(), 0x100, listed_row.image_crc.value));
    // A known good dump's size and CRC-32 with other data: a forged CRC, no match.
    std::vector<uint8_t> forged = test_bytes(0x8000, 6);
    ASSERT_TRUE(patch_crc32(forged.data(), forged.size(), 0x100, table.back().crc32));

    struct Case {
        const char* what;
        const std::vector<uint8_t>* image;
        int32_t size;
        const DumpRow* known;
        const CrcRow* listed;
    } cases[] = {
        {"a known good dump of the caller's table", &image, 0x8000, &table.back(), nullptr},
        {"one byte shorter", &image, 0x7FFF, nullptr, nullptr},
        {"the game database's CRC-32 only", &listed, 0x8000, nullptr, &listed_row},
        {"a known good dump's CRC-32 but not its SHA-1", &forged, 0x8000, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageCheck check = check_image(c.image->data(), c.size, ours);
        EXPECT_EQ(check.crc32, crc32_buffer(c.size, c.image->data()));
        EXPECT_TRUE(check.has_sha1);
        EXPECT_EQ(check.known, c.known);
        EXPECT_EQ(check.listed, c.listed);
    }
    // The built-in table does not hold the test's own image.
    EXPECT_EQ(check_image(image.data(), 0x8000).known, nullptr);
}

}  // namespace
