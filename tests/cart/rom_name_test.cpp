/*
 * Tests how a cartridge image gets its file name, first from the header block alone and then
 * together with the checksums of a finished dump. Most tests are tables: a helper builds a
 * synthetic header block, the function under test turns it into a name, and the row's label is
 * printed when the two differ. A catalog number or header checksum is enough for a suggested name,
 * while the verified name also needs evidence from the image itself. The remaining tables cover
 * cleaning text for use as a file name, splitting a name into stem and extension, and telling a
 * real extension from a dot inside a title.
 */
#include "cart/rom_name.h"

#include "cart/cart_header.h"
#include "cart/game_db.h"
#include "cart/image_check.h"
#include "cart/known_dumps.h"
#include "support/crc_patch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A header block with a catalog number, a system code and up to 12 title
// bytes; with header_crc set, four bytes at 0x100 give the block that CRC-32.
std::vector<uint8_t> header(uint16_t catalog, uint8_t system, const std::string& title,
                            const uint32_t* header_crc = nullptr)
{
    // Zero filling means that a title shorter than 12 bytes is followed by zero bytes, and an
    // empty title is all zeros.
    std::vector<uint8_t> block(cart_header_size, 0x00);
    // The text is exactly 28 characters with its leading space, so the terminating zero of the
    // literal is not copied.
    std::memcpy(block.data(), " LICENSED BY SNK CORPORATION", 28);
    // The catalog number is stored low byte first: 148 (0x0094) becomes 0x94, 0x00, and 0x0100
    // becomes 0x00, 0x01.
    block[0x20] = static_cast<uint8_t>(catalog & 0xFF);
    block[0x21] = static_cast<uint8_t>(catalog >> 8);
    block[0x23] = system;
    // The limit keeps the title within 0x24 to 0x2F; a longer one is cut, and a shorter one is not
    // read past its end.
    std::memcpy(block.data() + 0x24, title.data(), std::min<size_t>(title.size(), 12));
    if (header_crc) {
        // This has to be the last write, since changing any field afterwards would change the
        // checksum again. EXPECT is used because the fatal ASSERT macros do not compile in a
        // function that returns a value.
        EXPECT_TRUE(patch_crc32(block.data(), block.size(), 0x100, *header_crc));
    }
    return block;
}

constexpr uint8_t mono = 0x00;
constexpr uint8_t color = 0x10;
// Catalog numbers no row carries: the checksum or the title decides.
constexpr uint16_t unlisted = 0x0100;
const uint32_t engine_demo_crc = 0x9d8f5b73;  // "3D Engine V2 (PD)", by header checksum only
const uint32_t baseball_crc = 0x91558ba1;     // "Baseball Stars (W) [M]", by header checksum

}  // namespace

TEST(SuggestRomName, KnownGameThenHeaderTitleThenFallback)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        const char* file_name;
    };
    // A block of 0xFF has no signature, and its system byte is not 0x10, so the expected fallback
    // name ends in .ngp.
    std::vector<uint8_t> erased(cart_header_size, 0xFF);
    const Case cases[] = {
        {"catalog row, monochrome", header(7, mono, "BASEBALL"),
         "Pocket Sports Series - Baseball Stars (Euro, Jpn).ngp"},
        {"catalog row, Color", header(37, color, "BASEBALL"),
         "Pocket Sport Series - Baseball Stars Color (World).ngc"},
        // The database row names " Fighters (Jpn)"; its image is a known good dump.
        {"catalog row named by its known good dump", header(148, color, "ROCKMAN"),
         "Rockman - Battle & Fighters (Jpn).ngc"},
        {"known by the header checksum, no dump listed",
         header(unlisted, color, "3DENGINE", &engine_demo_crc), "3D Engine V2 (PD).ngc"},
        {"known by the header checksum, named by its dump", header(unlisted, mono, "BASEBALL", &baseball_crc),
         "Pocket Sports Series - Baseball Stars (Euro, Jpn).ngp"},
        {"header title", header(unlisted, mono, "MY GAME"), "MY GAME.ngp"},
        {"title with separators and a colon", header(unlisted, color, "AC/DC:R\\N?"), "AC_DC_R_N_.ngc"},
        {"Latin-1 title with trailing spaces", header(unlisted, color, "CAF\xC9 ROYALE "),
         "CAF\xC3\x89 ROYALE.ngc"},
        {"title with control bytes", header(unlisted, mono, "\x01TAB\tBED\x7F"), "TAB BED.ngp"},
        {"hidden-file dots", header(unlisted, mono, "..DOTS.."), "DOTS.ngp"},
        {"device name of Windows", header(unlisted, color, "CON"), "CON_.ngc"},
        {"empty title", header(unlisted, color, ""), "cartridge.ngc"},
        {"title of spaces and dots", header(unlisted, mono, " . . "), "cartridge.ngp"},
        {"no signature", erased, "cartridge.ngp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suggest_rom_name(c.block.data()).file_name(), c.file_name) << c.what;
    // The name alone does not show where it came from, so the flag is checked separately for a
    // listed game and for a plain header title.
    EXPECT_TRUE(suggest_rom_name(header(7, mono, "BASEBALL").data()).known_game);
    EXPECT_FALSE(suggest_rom_name(header(unlisted, mono, "MY GAME").data()).known_game);
}

// After the dump, only what vouches for the image gives a known game's name.
TEST(VerifiedRomName, OnlyAVouchedForImageHasAKnownGamesName)
{
    // Both rows are looked up before the table is built and must exist: a null row would turn the
    // vouched-for cases into ones where nothing vouches.
    const DumpRow* baseball = find_dump_by_crc(1048576, 0x4781ae84);
    ASSERT_NE(baseball, nullptr);
    const CrcRow* engine_demo = find_crc_row(engine_demo_crc);
    ASSERT_NE(engine_demo, nullptr);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        uint32_t image_crc;
        const DumpRow* known;
        const CrcRow* listed;
        const char* file_name;
        bool known_game;
    };
    const std::vector<uint8_t> erased(cart_header_size, 0xFF);
    // Several rows differ in one input only. The Color block with catalog number 37 gets its full
    // game name with image CRC-32 0xffa7e88d, but just its header title with 0x12345678. The
    // extension still follows the header: the same demo row gives .ngc with a Color block and .ngp
    // with a monochrome one.
    const Case cases[] = {
        {"a known good dump", header(7, mono, "BASEBALL"), 0x4781ae84, baseball, nullptr,
         "Pocket Sports Series - Baseball Stars (Euro, Jpn).ngp", true},
        {"the catalog row's image CRC-32", header(37, color, "BASEBALL"), 0xffa7e88d, nullptr, nullptr,
         "Pocket Sport Series - Baseball Stars Color (World).ngc", true},
        {"the catalog number only", header(37, color, "BASEBALL"), 0x12345678, nullptr, nullptr,
         "BASEBALL.ngc", false},
        {"the header checksum's row and its image CRC-32",
         header(unlisted, color, "3DENGINE", &engine_demo_crc), 0x0d47aa91, nullptr, engine_demo,
         "3D Engine V2 (PD).ngc", true},
        {"the header checksum only", header(unlisted, color, "3DENGINE", &engine_demo_crc), 0x12345678,
         nullptr, nullptr, "3DENGINE.ngc", false},
        {"another row lists the image CRC-32", header(unlisted, mono, "MY GAME"), 0x0d47aa91, nullptr,
         engine_demo, "3D Engine V2 (PD).ngp", true},
        {"nothing vouches, no title", header(37, color, ""), 0x12345678, nullptr, nullptr, "cartridge.ngc",
         false},
        {"a known good dump without a header", erased, 0x4781ae84, baseball, nullptr,
         "Pocket Sports Series - Baseball Stars (Euro, Jpn).ngp", true},
        {"no header, nothing vouches", erased, 0x12345678, nullptr, nullptr, "cartridge.ngp", false},
    };
    for (const Case& c : cases) {
        // The check is filled by hand, without hashing an image, so a case can combine a header
        // with evidence that does not belong to it.
        ImageCheck check;
        check.crc32 = c.image_crc;
        check.known = c.known;
        check.listed = c.listed;
        const RomName name = verified_rom_name(c.block.data(), check);
        EXPECT_EQ(name.file_name(), c.file_name) << c.what;
        EXPECT_EQ(name.known_game, c.known_game) << c.what;
    }
}

TEST(RomNameOfFile, StemAndExtensionAsTheNumberedNamesNeedThem)
{
    // Only a dot that starts a real extension splits the name. "backup.v1.bin" splits at its last
    // dot, "Mr. Driller" stays whole because a space follows the dot, and ".ngp" is all stem
    // because nothing precedes the dot.
    const struct {
        const char* file_name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"game.ngc", "game", ".ngc"},
        {"Mr. Driller", "Mr. Driller", ""},
        {"backup.v1.bin", "backup.v1", ".bin"},
        {".ngp", ".ngp", ""},
    };
    for (const auto& c : cases) {
        const RomName name = rom_name_of_file(c.file_name);
        EXPECT_EQ(name.stem, c.stem) << c.file_name;
        EXPECT_EQ(name.extension, c.extension) << c.file_name;
        // Stem and extension joined again must give the original name, so the split loses no
        // character.
        EXPECT_EQ(name.file_name(), c.file_name);
    }
}

TEST(SuggestRomName, ExtensionFollowsTheSystemCodeOnly)
{
    // 0x10 alone means Color; other codes (0x11 included) are monochrome.
    EXPECT_EQ(suggest_rom_name(header(unlisted, 0x10, "X").data()).extension, ".ngc");
    // The code is printed as an int because a uint8_t would be streamed as a character.
    for (uint8_t system : {0x00, 0x01, 0x11, 0xFF})
        EXPECT_EQ(suggest_rom_name(header(unlisted, system, "X").data()).extension, ".ngp") << int(system);
    EXPECT_EQ(default_rom_name().file_name(), "cartridge.ngp");
}

TEST(FileSafeName, WhatBothFilesystemsAccept)
{
    // The fields are std::string, not const char*, because one input holds a zero byte in the
    // middle; its length of 10 is passed explicitly for the same reason.
    struct Case {
        std::string text;
        std::string safe;
    };
    const std::string long_text(200, 'a');
    // 149 ASCII bytes then a two-byte letter: cutting at 150 would split it.
    const std::string split_letter = std::string(149, 'b') + "\xC3\xA9" + "tail";
    // Device names match in any case and before the first dot, so the underscore goes there:
    // "Lpt1.txt" becomes "Lpt1_.txt", while "COM10" is no device and stays. In the last row a cut
    // at 150 bytes leaves 149 letters and a space, and the space must go too. The literal with
    // U+00A0 is split in two because the "b" of "break" would otherwise be read as another hex
    // digit of the escape.
    const Case cases[] = {
        {"Plain Name (Jpn)", "Plain Name (Jpn)"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"  many   inner \t\n spaces  ", "many inner spaces"},
        {std::string("nul\0inside", 10), "nul inside"},
        {"no\xC2\xA0"
         "break\xC2\x85space",
         "no break space"},  // U+00A0 and the C1 control U+0085
        {"bad \xFF\xC3 bytes", "bad bytes"},
        {".hidden", "hidden"},
        {"ends with dots...", "ends with dots"},
        {"...", ""},
        {"", ""},
        {"\x01\x02\x1F", ""},
        {"nul", "nul_"},
        {"Lpt1.txt", "Lpt1_.txt"},
        {"com9 .x", "com9 _.x"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"\xE3\x83\x95\xE3\x82\xA1\xE3\x83\xBC\xE3\x82\xBC\xE3\x83\xA9\xE3\x82\xA4!",
         "\xE3\x83\x95\xE3\x82\xA1\xE3\x83\xBC\xE3\x82\xBC\xE3\x83\xA9\xE3\x82\xA4!"},
        {long_text, std::string(150, 'a')},
        {split_letter, std::string(149, 'b')},
        {std::string(149, 'c') + " .d", std::string(149, 'c')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_safe_name(c.text), c.safe) << c.text;
}

TEST(HasFileExtension, ADotThenOneToFourLettersOrDigits)
{
    struct Case {
        const char* path;
        bool has;
    };
    // The dot must lie in the last path component, after either kind of slash, and must not be its
    // first character. "Version V1.1" has a single digit after its dot and still has no extension,
    // while "a.7z", with a letter among its characters, has one.
    const Case cases[] = {
        {"game.ngc", true},
        {"/home/u/roms/game.ngpc", true},
        {"backup.bin", true},
        {"a.7z", true},
        {"Mr. Driller", false},
        {"Version V1.1", false},
        {"game", false},
        {"notes.", false},
        {".ngc", false},
        {"name.toolong", false},
        {"odd.n-c", false},
        {"dir.d/game", false},
        {"C:\\roms.d\\game", false},
        {"C:\\roms\\game.NGP", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(has_file_extension(c.path), c.has) << c.path;
}
