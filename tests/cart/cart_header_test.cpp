/*
 * Checks that a header block is accepted by its signature and turned into the right CartInfo, and
 * that Latin-1 text becomes correct UTF-8. The parsing tests build a block, change the bytes under
 * test, parse it and compare fields. A checksum is forced only after the other bytes are final,
 * since any later change would alter it. Expected names and sizes come from the program's own game
 * tables, so editing those rows can break cases here.
 */
#include "cart/cart_header.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cart/crc32.h"
#include "cart/game_db.h"
#include "support/crc_patch.h"

namespace {

// A header block with the given first eight bytes, catalog number bytes,
// system code and title bytes (at most 12; the rest of the title is NUL).
std::vector<uint8_t> make_header(const char* signature, uint8_t catalog_low, uint8_t catalog_high,
                                 uint8_t system_code, const std::string& title = "TITLE")
{
    std::vector<uint8_t> block(cart_header_size, 0);
    std::memcpy(block.data(), signature, 8);
    // Nineteen bytes without the terminator, filling 0x08 to 0x1A and so ending before the catalog
    // number at 0x20.
    std::memcpy(block.data() + 8, " BY SNK CORPORATION", 19);
    block[0x20] = catalog_low;
    block[0x21] = catalog_high;
    block[0x22] = 0x00;
    block[0x23] = system_code;
    // The limit keeps a long title from spilling into byte 0x30, which the title test sets itself.
    std::memcpy(block.data() + 0x24, title.data(), title.size() < 12 ? title.size() : 12);
    // A fixed pattern, so equal header fields give equal checksums on every run: 0x40 holds 0x40
    // (832 modulo 256) and 0x41 holds 0x4D.
    for (size_t i = 0x40; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 13);
    return block;
}

// Gives the block a chosen CRC-32 through four bytes at 0x100, which the
// parse reads only as part of the checksum.
void give_crc(std::vector<uint8_t>& block, uint32_t crc)
{
    // A failed ASSERT here leaves only this helper; the calling test carries on with the block and
    // reports its own mismatches too.
    ASSERT_TRUE(patch_crc32(block.data(), block.size(), 0x100, crc));
    ASSERT_EQ(crc32_buffer(cart_header_size, block.data()), crc);
}

TEST(ParseCartHeader, SignatureIsTheFirstEightBytesOfEitherWord)
{
    struct Case {
        const char* first_nine;
        bool accepted;
    };
    const Case cases[] = {
        {" LICENSED", true},  {" LICENSEX", true},  {" LICENSE\0", true}, {"COPYRIGHT", true},
        {"COPYRIGH ", true},  {"COPYRIGHd", true},  {" license ", false}, {"LICENSED ", false},
        {" LICENSzD", false}, {"COPYRIGT ", false}, {"copyright", false}, {"XCOPYRIGH", false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = make_header("        ", 0x00, 0x01, 0x10);
        // memcpy with a fixed length carries the NUL that ends " LICENSE\0", and each literal in
        // the table supplies all nine bytes.
        std::memcpy(block.data(), c.first_nine, 9);
        CartInfo info;
        EXPECT_EQ(parse_cart_header(block.data(), info), c.accepted) << c.first_nine;
        // The same test for a ROM file's first bytes, which may be fewer.
        EXPECT_EQ(has_cart_signature(block.data(), 9), c.accepted) << c.first_nine;
        EXPECT_EQ(has_cart_signature(block.data(), 8), c.accepted) << c.first_nine;
        // Seven bytes are too few even when they all match the start of a signature.
        EXPECT_FALSE(has_cart_signature(block.data(), 7)) << c.first_nine;
    }
}

TEST(ParseCartHeader, BlocksWithoutSignatureLeaveInfoUntouched)
{
    const uint8_t fills[] = {0xFF, 0x00};
    for (uint8_t fill : fills) {
        std::vector<uint8_t> block(cart_header_size, fill);
        CartInfo info;
        // Values a parse would not produce from these blocks, so any write to a field shows up.
        // found keeps its initial value, which the check below expects to be 0.
        info.catalog_number = 4321;
        info.size = 77;
        info.system_code = 9;
        info.header_title = "h";
        info.title = "t";
        info.description = "d";
        EXPECT_FALSE(parse_cart_header(block.data(), info));
        EXPECT_EQ(info.found, 0);
        EXPECT_EQ(info.catalog_number, 4321);
        EXPECT_EQ(info.size, 77);
        EXPECT_EQ(info.system_code, 9);
        EXPECT_EQ(info.header_title, "h");
        EXPECT_EQ(info.title, "t");
        EXPECT_EQ(info.description, "d");
    }
}

// What names a header with a signature: its catalog number (little-endian)
// first, even when the checksum names another image, and a shared number
// names the earlier row; without a row, the checksum; with neither, the
// header names itself, with size 1.
TEST(ParseCartHeader, CatalogNumberThenChecksumNameTheGame)
{
    // Guards a premise of the checksum-only case below: if a row took this number, that case would
    // be named by the row and no longer test the checksum.
    ASSERT_EQ(find_catalog_row(0x1234), nullptr);  // "3D ENGINE" is known by its checksum only
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        uint32_t crc;  // given to the block through bytes at 0x100 (0: none)
        CartInfo info;
    };
    // The checksum 0x9d8f5b73 appears twice to show the precedence: with number 103 the catalog
    // row wins and gives Delta Warp, with the unlisted 0x1234 it gives 3D Engine V2. Bytes 0x07,
    // 0x01 make 0x0107, or 263; a parse that dropped the high byte would find row 7 instead.
    const Case cases[] = {
        {"a catalog row",
         make_header("COPYRIGH", 0x07, 0x00, 0x10, "BASEBALL STA"),
         0,
         {1, 7, 1048576, 0x10, "BASEBALL STA", catalog_table[0].japanese_title,
          "Pocket Sports Series - Baseball Stars (Euro, Jpn)"}},
        {"a catalog row, the checksum naming another image",
         make_header(" LICENSE", 103, 0x00, 0x10, "CARD FIGHTER"),
         0x9d8f5b73,
         {1, 103, 524288, 0x10, "CARD FIGHTER", "デルタワープ", "Delta Warp (Jpn)"}},
        {"number 256, which no row carries: the checksum names the image",
         make_header(" LICENSE", 0x00, 0x01, 0x10),
         0x00ca5de5,
         {1, 256, 524288, 0x10, "TITLE", "Delta Warp (J) [!]", "Delta Warp (J) [!]"}},
        {"number 263, not row 7",
         make_header(" LICENSE", 0x07, 0x01, 0x10),
         0,
         {0, 263, 1, 0x10, "TITLE", "TITLE", "TITLE"}},
        {"the highest number",
         make_header(" LICENSE", 0xFF, 0xFF, 0x10),
         0,
         {0, 65535, 1, 0x10, "TITLE", "TITLE", "TITLE"}},
        {"known only by its checksum",
         make_header("COPYRIGH", 0x34, 0x12, 0x10, "3D ENGINE"),
         0x9d8f5b73,
         {1, 0x1234, 32768, 0x10, "3D ENGINE", "3D Engine V2 (PD)", "3D Engine V2 (PD)"}},
        {"unlisted: names itself, size one",
         make_header(" LICENSE", 0x00, 0x02, 0x11, "HOMEBREW"),
         0,
         {0, 512, 1, 0x11, "HOMEBREW", "HOMEBREW", "HOMEBREW"}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures below, including those raised inside give_crc.
        SCOPED_TRACE(c.what);
        // The table is const and forcing a checksum rewrites four bytes, so each case works on a
        // copy.
        std::vector<uint8_t> block = c.block;
        if (c.crc)
            give_crc(block, c.crc);
        CartInfo info;
        ASSERT_TRUE(parse_cart_header(block.data(), info));
        EXPECT_EQ(info.found, c.info.found);
        EXPECT_EQ(info.catalog_number, c.info.catalog_number);
        EXPECT_EQ(info.size, c.info.size);
        EXPECT_EQ(info.system_code, c.info.system_code);
        EXPECT_EQ(info.header_title, c.info.header_title);
        EXPECT_EQ(info.title, c.info.title);
        EXPECT_EQ(info.description, c.info.description);
    }
}

TEST(ParseCartHeader, TitleIsTwelveLatin1BytesUpToTheFirstNul)
{
    struct Case {
        // Cases with an embedded NUL pass an explicit length; built from the bare literal, the
        // string would stop at the NUL and the bytes after it would not be tested.
        std::string bytes;  // at 0x24, up to 12
        uint8_t after;      // byte 0x30, just past the title
        std::string header_title;
    };
    // 0xE9 becomes C3 A9: its top two bits, 3, go into the lead byte and the low six, 0x29, into
    // the second. Trailing spaces are kept, and the 'M' placed after the title would show up if a
    // thirteenth byte were read.
    const Case cases[] = {
        {"ABCDEFGHIJKL", 'M', "ABCDEFGHIJKL"},
        {std::string("\0BCDEFGHIJKL", 12), 'M', ""},
        {std::string("AB\0DEF", 6), 0, "AB"},
        {"CAF\xE9", 0, "CAF\xC3\xA9"},
        {"\xFF\x80\xA0", 0, "\xC3\xBF\xC2\x80\xC2\xA0"},
        {"PAC-MAN   ", 0, "PAC-MAN   "},
        {"            ", 0, "            "},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = make_header(" LICENSE", 0x00, 0x02, 0x10, c.bytes);
        block[0x30] = c.after;
        CartInfo info;
        ASSERT_TRUE(parse_cart_header(block.data(), info));
        EXPECT_EQ(info.header_title, c.header_title);
        // Number 512 has no row, so the title and description fall back to the header's title,
        // even when that is empty.
        EXPECT_EQ(info.found, 0);
        EXPECT_EQ(info.title, c.header_title);
        EXPECT_EQ(info.description, c.header_title);
    }
}

TEST(ParseCartHeader, SystemCodeIsKeptRaw)
{
    const uint8_t codes[] = {0x10, 0x00, 0x11, 0xFF};
    for (uint8_t code : codes) {
        // Both ways of naming the game are tried, since neither a catalog row nor the fallback may
        // change the code.
        for (uint8_t catalog : {uint8_t{7}, uint8_t{200}}) {  // listed and unlisted
            std::vector<uint8_t> block = make_header(" LICENSE", catalog, 0x00, code);
            CartInfo info;
            ASSERT_TRUE(parse_cart_header(block.data(), info));
            EXPECT_EQ(info.system_code, code);
        }
    }
}

TEST(Latin1ToUtf8, EveryByteValue)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        const std::string text = latin1_to_utf8(&byte, 1);
        if (b < 0x80) {
            // Built by count so that byte 0 expects a string of one NUL rather than an empty one.
            EXPECT_EQ(text, std::string(1, static_cast<char>(b)));
        } else {
            // Must be an ASSERT: text[1] below is only valid once the size is known to be 2.
            ASSERT_EQ(text.size(), 2u);
            // Decodes the pair back: C3 A9 gives 3 * 64 + 41 = 233, which is 0xE9.
            const uint32_t cp =
                ((static_cast<uint8_t>(text[0]) & 0x1Fu) << 6) | (static_cast<uint8_t>(text[1]) & 0x3Fu);
            EXPECT_EQ(cp, static_cast<uint32_t>(b));
            // The decoding masks off the marker bits, so they are checked separately: 110 at the
            // top of the lead byte and 10 at the top of the second.
            EXPECT_EQ(static_cast<uint8_t>(text[0]) & 0xE0, 0xC0);
            EXPECT_EQ(static_cast<uint8_t>(text[1]) & 0xC0, 0x80);
        }
    }
}

}  // namespace
