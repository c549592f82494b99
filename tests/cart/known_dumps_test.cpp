// The table of known good dumps and its lookups.
#include "cart/known_dumps.h"
#include "cart/game_db.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// dumps.tsv: "bstars", the first row.
const uint8_t bstars_sha1[20] = {0x8e, 0xce, 0x00, 0xf2, 0x1a, 0xe4, 0x9e, 0xd4, 0x77, 0x7a,
                                 0x9c, 0x99, 0x0b, 0x27, 0x82, 0x46, 0x5e, 0xf9, 0x53, 0x80};

// Pins the row count and both ends of the table, so rows lost at the start or end are noticed. The
// first row is compared field by field because the tests below use it as their sample.
TEST(KnownDumps, TableHasEveryRowOfTheData)
{
    EXPECT_EQ(dump_table_rows, 127);
    const DumpRow& first = dump_table[0];
    EXPECT_EQ(std::string(first.list), "ngp");
    EXPECT_EQ(std::string(first.set), "bstars");
    EXPECT_EQ(std::string(first.name), "Pocket Sports Series - Baseball Stars (Euro, Jpn)");
    EXPECT_EQ(first.size, 1048576u);
    EXPECT_EQ(first.crc32, 0x4781ae84u);
    EXPECT_EQ(std::memcmp(first.sha1, bstars_sha1, 20), 0);
    EXPECT_EQ(std::string(dump_table[dump_table_rows - 1].list), "ngpc");
}

TEST(KnownDumps, AMatchNeedsSizeCrcAndSha1)
{
    uint8_t other_sha1[20];
    std::memcpy(other_sha1, bstars_sha1, 20);
    // Flips the lowest bit of the last byte, 0x80 to 0x81, so a comparison that stops short of all
    // 20 bytes would wrongly match.
    other_sha1[19] ^= 1;
    // Each failing case changes one of the three keys and keeps the other two, which shows that
    // none of them is ignored.
    struct Case {
        const char* name;
        uint32_t size;
        uint32_t crc32;
        const uint8_t* sha1;
        bool known;
    } cases[] = {
        {"all three match", 1048576, 0x4781ae84, bstars_sha1, true},
        {"SHA-1 differs", 1048576, 0x4781ae84, other_sha1, false},
        {"size differs", 2097152, 0x4781ae84, bstars_sha1, false},
        {"CRC-32 differs", 1048576, 0x4781ae85, bstars_sha1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpRow* row = find_known_dump(c.size, c.crc32, c.sha1);
        // Compares addresses, not contents: the lookup must return the table's own row.
        EXPECT_EQ(row, c.known ? &dump_table[0] : nullptr);
    }
    // Size and CRC-32 alone find the candidate, whatever its SHA-1 would say.
    EXPECT_EQ(find_dump_by_crc(1048576, 0x4781ae84), &dump_table[0]);
    // The size counts in this lookup too; the same CRC-32 with a doubled size finds nothing.
    EXPECT_EQ(find_dump_by_crc(2097152, 0x4781ae84), nullptr);
}

// The overloads that take a table and a row count search that table instead of the built-in one
// and return a pointer into it, so the caller's array must outlive the result. The same keys
// without a table must miss, which shows that the two are not mixed.
TEST(KnownDumps, ATableOfTheCallersOwn)
{
    const DumpRow tiny[] = {
        {"ngpc", "tiny", "Tiny Test Image", 4096, 0x12345678, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    EXPECT_EQ(find_known_dump(tiny, 1, 4096, 0x12345678, tiny[0].sha1), &tiny[0]);
    // Size and CRC-32 fit the row but the hash is another dump's, so the full match fails even in
    // a table of one row.
    EXPECT_EQ(find_known_dump(tiny, 1, 4096, 0x12345678, bstars_sha1), nullptr);
    EXPECT_EQ(find_dump_by_crc(tiny, 1, 4096, 0x12345678), &tiny[0]);
    EXPECT_EQ(find_known_dump(4096, 0x12345678, tiny[0].sha1), nullptr) << "not in the built-in table";
}

// Every catalogued game is a known good dump of the same size, and no two
// rows claim one image.
TEST(KnownDumps, AgreesWithTheCatalogue)
{
    for (int i = 0; i < catalog_table_rows; ++i) {
        const CatalogRow& game = catalog_table[i];
        SCOPED_TRACE("catalog row " + std::to_string(i + 1));
        ASSERT_TRUE(game.image_crc.known);
        // A catalog row has a size and a CRC-32 but no SHA-1, so the looser lookup is the one that
        // can be used here.
        EXPECT_NE(find_dump_by_crc(game.size, game.image_crc.value), nullptr);
    }
    for (int i = 0; i < dump_table_rows; ++i) {
        const DumpRow& row = dump_table[i];
        // Looking up a row's own keys must return that same address. If two rows had equal size,
        // CRC-32 and SHA-1, the lookup could return just one of them, and the other would fail
        // here.
        EXPECT_EQ(find_known_dump(row.size, row.crc32, row.sha1), &row) << row.set;
        EXPECT_TRUE(std::string(row.list) == "ngp" || std::string(row.list) == "ngpc") << row.set;
    }
}

}  // namespace
