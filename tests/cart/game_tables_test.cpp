// Self-check of the built-in tables: size, the rows whose every value is
// fixed, and consistency of the rest with them.
#include "cart/game_db.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Code points of well-formed UTF-8, or -1.
int utf8_code_points(const char* text)
{
    // Read as unsigned, since bytes from 0x80 up would be negative where char is signed and the
    // range test below would take them for ASCII.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    while (*p) {
        int extra;
        uint32_t cp;
        // The lead byte's top bits give the number of continuation bytes and leave the first bits
        // of the code point. A stray continuation byte (10xxxxxx) or a lead of 0xF8 and above fits
        // no branch and ends in -1.
        if (*p < 0x80) {
            extra = 0;
            cp = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            extra = 1;
            cp = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2;
            cp = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3;
            cp = *p & 0x07;
        } else
            return -1;
        ++p;
        for (int k = 0; k < extra; ++k, ++p) {
            // A string cut off in mid-character stops here too: its terminating NUL is not a
            // continuation byte, so nothing past it is read.
            if ((*p & 0xC0) != 0x80)
                return -1;
            // Each continuation byte adds six bits: E3 83 BB goes 3, 0xC3, 0x30FB.
            cp = (cp << 6) | (*p & 0x3F);
        }
        // The smallest code point that needs each length. C0 80 decodes to 0, below the 0x80
        // required of two bytes, and is refused as overlong; surrogates and values above 0x10FFFF
        // are refused as well.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        ++count;
    }
    return count;
}

// Accepts printable characters only, so a tab or line break fails as well as a byte above 0x7E. An
// empty string passes.
bool is_ascii(const char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 0x20 || static_cast<unsigned char>(*text) > 0x7E)
            return false;
    return true;
}

TEST(GameTables, RowCounts)
{
    // Adding or removing a row means changing these counts, and possibly the row numbers in the
    // fixed cases below.
    EXPECT_EQ(catalog_table_rows, 83);
    EXPECT_EQ(crc_table_rows, 295);
}

// A full copy of one catalog row's expected values, plus its place in the table, because the place
// decides who wins a shared number.
struct CatalogCase {
    int row;  // 1-based, table order
    uint32_t catalog_number;
    const char* english_title;
    const char* release_year;
    const char* publisher;
    const char* japanese_title;
    uint32_t size;
    uint32_t image_crc;
};

// Rows 12 and 78 are both here because they share number 103; the later test checks that row 12 is
// the one found.
const CatalogCase fixed_catalog_rows[] = {
    {1, 7, "Pocket Sports Series - Baseball Stars (Euro, Jpn)", "1998", "SNK",
     "ポケットスポーツシリーズ ベースボール スターズ", 1048576, 0x4781ae84},
    {12, 103, "Delta Warp (Jpn)", "2000", "SNK", "デルタワープ", 524288, 0xadd4fdff},
    {60, 104, "Pocket Reversi (Euro)", "2000", "SNK", "ポケットラブ if", 1048576, 0x20f09880},
    {71, 148, " Fighters (Jpn)", "2000", "Capcom", "ロックマン バトル&ファイターズ", 2097152, 0x9c861e49},
    {78, 103, "SNK vs. Capcom - Card Fighters' Clash - SNK Cardfighter's Version (Euro, USA)", "1999", "SNK",
     "エス?エヌ?ケイ バーサス カプコン 激突カードファイターズ Capcomサポーターズバージョン", 2097152,
     0x94b63a97},
};

TEST(GameTables, FixedCatalogRows)
{
    for (const CatalogCase& c : fixed_catalog_rows) {
        SCOPED_TRACE("catalog row " + std::to_string(c.row));
        // Row numbers count from 1, the array from 0.
        const CatalogRow& row = catalog_table[c.row - 1];
        EXPECT_EQ(row.catalog_number, c.catalog_number);
        EXPECT_EQ(std::string(row.english_title), c.english_title);
        EXPECT_EQ(std::string(row.release_year), c.release_year);
        EXPECT_EQ(std::string(row.publisher), c.publisher);
        EXPECT_EQ(std::string(row.japanese_title), c.japanese_title);
        EXPECT_EQ(row.size, c.size);
        // Checked apart from the value, because a row marked unknown is skipped by lookups
        // whatever value it holds.
        EXPECT_TRUE(row.image_crc.known);
        EXPECT_EQ(row.image_crc.value, c.image_crc);
    }
}

// The expected values of one dump. image_crc covers the whole file and header_crc the header
// block, so altered dumps of one game can share the second but not the first.
struct CrcCase {
    int row;
    uint32_t image_crc;
    uint32_t header_crc;
    uint32_t size;
    const char* name;
};

// Several groups share a header checksum: rows 45 to 47, 157 and 158, 183 and 186, 207 and 208.
// Their order fixes which size and name a header lookup returns.
const CrcCase fixed_crc_rows[] = {
    {1, 0x0d47aa91, 0x9d8f5b73, 32768, "3D Engine V2 (PD)"},
    {11, 0x4781ae84, 0x91558ba1, 1048576, "Baseball Stars (W) [M]"},
    {45, 0xadd4fdff, 0x00ca5de5, 524288, "Delta Warp (J) [!]"},
    {46, 0x70340f30, 0x00ca5de5, 525178, "Delta Warp (J) [b1]"},
    {47, 0xa43c8c84, 0x00ca5de5, 524288, "Delta Warp (J) [b2]"},
    {157, 0x6232df8d, 0xcb51c1af, 65536, "Neo Geo Pocket BIOS (J)"},
    {158, 0x6eeb6f40, 0xcb51c1af, 65536, "Neo Geo Pocket Color BIOS (JE)"},
    {183, 0xb98d1d40, 0x6ec711f2, 131072, "Pac-Man (W) [b2]"},
    {186, 0xeadde56a, 0x6ec711f2, 524288, "Pac-Man (W) [t1]"},
    {207, 0x453fa17f, 0x04b98e65, 524288, "Pocket Reversi (UE) [b1]"},
    {208, 0x20f09880, 0x04b98e65, 1048576, "Pocket Reversi (UE)"},
};

TEST(GameTables, FixedCrcRows)
{
    for (const CrcCase& c : fixed_crc_rows) {
        SCOPED_TRACE("crc row " + std::to_string(c.row));
        const CrcRow& row = crc_table[c.row - 1];
        EXPECT_TRUE(row.image_crc.known);
        EXPECT_EQ(row.image_crc.value, c.image_crc);
        EXPECT_TRUE(row.header_crc.known);
        EXPECT_EQ(row.header_crc.value, c.header_crc);
        EXPECT_EQ(row.size, c.size);
        EXPECT_EQ(std::string(row.name), c.name);
    }
}

// No other row may take a lookup away from a fixed row, nor describe the
// same image differently.
TEST(GameTables, NoRowContradictsTheFixedRows)
{
    for (const CatalogCase& c : fixed_catalog_rows) {
        const CatalogRow* first = find_catalog_row(c.catalog_number);
        ASSERT_NE(first, nullptr);
        // Row 78 shares 103 with row 12, which comes first.
        const int expected_row = (c.row == 78) ? 12 : c.row;
        // The pointer difference gives an index from 0, and the added 1 turns it into the row
        // number used in the cases.
        EXPECT_EQ(first - catalog_table + 1, expected_row) << "catalog number " << c.catalog_number;
    }
    for (const CrcCase& c : fixed_crc_rows) {
        const CrcRow* first = find_crc_row(c.header_crc);
        ASSERT_NE(first, nullptr);
        // The expected winner is the lowest fixed row with the same header checksum. For row 47
        // the search passes 45 and 46 and settles on 45; row 208 gives way to 207.
        int expected_row = c.row;
        for (const CrcCase& earlier : fixed_crc_rows)
            if (earlier.header_crc == c.header_crc && earlier.row < expected_row)
                expected_row = earlier.row;
        EXPECT_EQ(first - crc_table + 1, expected_row) << std::hex << c.header_crc;
        // Image checksums are unique among the fixed rows, so this lookup must lead back to the
        // very row, not to an earlier one.
        const CrcRow* by_image = find_crc_row_by_image(c.image_crc);
        ASSERT_NE(by_image, nullptr);
        EXPECT_EQ(by_image - crc_table + 1, c.row) << std::hex << c.image_crc;
    }
    // Starting j after i compares each pair of rows once and no row with itself.
    for (int i = 0; i < crc_table_rows; ++i) {
        for (int j = i + 1; j < crc_table_rows; ++j) {
            const CrcRow& a = crc_table[i];
            const CrcRow& b = crc_table[j];
            // Unknown checksums are all stored as 0 and would otherwise look like the same image.
            if (!a.image_crc.known || !b.image_crc.known || a.image_crc.value != b.image_crc.value)
                continue;
            SCOPED_TRACE("crc rows " + std::to_string(i + 1) + " and " + std::to_string(j + 1));
            EXPECT_EQ(a.size, b.size);
            // A header checksum missing from one of the two rows is no contradiction, so they are
            // compared only when both are known.
            if (a.header_crc.known && b.header_crc.known) {
                EXPECT_EQ(a.header_crc.value, b.header_crc.value);
            }
        }
    }
}

TEST(GameTables, EveryCatalogImageIsInTheCrcTableWithTheSameSize)
{
    for (int i = 0; i < catalog_table_rows; ++i) {
        const CatalogRow& row = catalog_table[i];
        SCOPED_TRACE("catalog row " + std::to_string(i + 1));
        ASSERT_TRUE(row.image_crc.known);
        // The whole image's checksum has to be the key here. Catalog row 60 has 0x20f09880, which
        // leads to the dump of 1048576 bytes; the header checksum of that game would lead to the
        // [b1] row with 524288.
        const CrcRow* image = find_crc_row_by_image(row.image_crc.value);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size, row.size);
    }
}

TEST(GameTables, UnknownValuesNeverMatch)
{
    int unknown = 0;
    for (int i = 0; i < crc_table_rows; ++i) {
        // Takes both checksum fields of the row by pointer, so one body checks them alike.
        for (const KnownU32* field : {&crc_table[i].image_crc, &crc_table[i].header_crc}) {
            if (!field->known) {
                ++unknown;
                EXPECT_EQ(field->value, 0u) << "crc row " << i + 1;
            }
        }
    }
    for (int i = 0; i < catalog_table_rows; ++i)
        if (!catalog_table[i].image_crc.known)
            ++unknown;
    // Makes sure the tables do contain unknown values; without any, the lookups of 0 below would
    // prove nothing about skipping them.
    EXPECT_GT(unknown, 0);
    EXPECT_EQ(find_crc_row(0), nullptr);
    EXPECT_EQ(lookup_size_by_crc(0), 0);
    EXPECT_EQ(find_crc_row_by_image(0), nullptr);
    // Every known header checksum is reachable by its lookup.
    for (int i = 0; i < crc_table_rows; ++i) {
        if (!crc_table[i].header_crc.known)
            continue;
        const CrcRow* row = find_crc_row(crc_table[i].header_crc.value);
        ASSERT_NE(row, nullptr);
        // The lookup returns the first match, so for a repeated checksum it may point to an
        // earlier row but not to a later one. Both pointers lie in crc_table, which makes the
        // comparison valid.
        EXPECT_LE(row, &crc_table[i]);
    }
}

TEST(GameTables, TextColumns)
{
    for (int i = 0; i < catalog_table_rows; ++i) {
        const CatalogRow& row = catalog_table[i];
        SCOPED_TRACE("catalog row " + std::to_string(i + 1));
        EXPECT_TRUE(is_ascii(row.english_title));
        EXPECT_TRUE(is_ascii(row.publisher));
        EXPECT_EQ(std::strlen(row.release_year), 4u);
        // Zero is allowed, since an empty title is well formed; only -1 means broken text.
        EXPECT_GE(utf8_code_points(row.japanese_title), 0) << "not UTF-8";
        // Keeps 0 free to mean no catalog number, and the upper limit fits the tests that use 154,
        // 200 and 256 as unlisted numbers.
        EXPECT_GE(row.catalog_number, 1u);
        EXPECT_LE(row.catalog_number, 153u);
        EXPECT_GT(row.size, 0u);
    }
    for (int i = 0; i < crc_table_rows; ++i) {
        SCOPED_TRACE("crc row " + std::to_string(i + 1));
        EXPECT_TRUE(is_ascii(crc_table[i].name));
        // A row of size 0 could not be told from a miss in lookup_size_by_crc.
        EXPECT_GT(crc_table[i].size, 0u);
    }
}

// The Japanese titles are UTF-8 on every host; compared as bytes so that the
// check does not depend on how this file itself is decoded.
TEST(GameTables, JapaneseTitlesAreUtf8)
{
    // The pieces break in mid-character where a line ends, which does no harm because adjacent
    // literals are joined before use.
    const char* row1 =
        "\xe3\x83\x9d\xe3\x82\xb1\xe3\x83\x83\xe3\x83\x88\xe3\x82\xb9\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x84"
        "\xe3\x82\xb7\xe3\x83\xaa\xe3\x83\xbc\xe3\x82\xba\x20\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9\xe3\x83"
        "\x9c\xe3\x83\xbc\xe3\x83\xab\x20\xe3\x82\xb9\xe3\x82\xbf\xe3\x83\xbc\xe3\x82\xba";
    EXPECT_EQ(std::string(catalog_table[0].japanese_title), row1);
    // 8 + 4 characters, a space, 6 characters, a space and 4 more make 24; the two spaces are
    // plain ASCII 0x20.
    EXPECT_EQ(utf8_code_points(catalog_table[0].japanese_title), 24);
    // Row 78 keeps its question marks where a middle dot would stand.
    const std::string row78 = catalog_table[77].japanese_title;
    EXPECT_EQ(utf8_code_points(row78.c_str()), 48);
    // Fourteen bytes are two characters of three bytes, a question mark, two more characters and a
    // question mark: 6 + 1 + 6 + 1.
    EXPECT_EQ(row78.substr(0, 14), "\xe3\x82\xa8\xe3\x82\xb9?\xe3\x82\xa8\xe3\x83\x8c?");
    // Elsewhere the middle dot is kept (U+30FB), as in row 9.
    EXPECT_NE(std::string(catalog_table[8].japanese_title).find("\xe3\x83\xbb"), std::string::npos);
    // A title no source gives is empty, not made up.
    EXPECT_EQ(std::string(catalog_table[56].english_title), "Picture Puzzle (Euro, USA)");
    EXPECT_EQ(std::string(catalog_table[56].japanese_title), "");
}

}  // namespace
