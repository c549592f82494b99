// Lines as the engine gives them and as a front end renders them.
#include "text/log_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using engine::Line;
using engine::Piece;

// A small catalogue: what a translation may do to a text.
std::string catalogue(const char* context, const char* source)
{
    static const std::map<std::pair<std::string, std::string>, std::string> texts = {
        {{"FlashThread", "SIZE: "}, "大小："},
        {{"Gui", "KB"}, "千字节"},
        {{"DumpThread", "Image CRC-32: %1, matches the database entry \"%2\"."}, "“%2”：%1"},
    };
    const auto found = texts.find({context, source});
    return found == texts.end() ? source : found->second;
}

TEST(LogLine, PiecesJoinAsTheyAreWithOnlyTheFixedTextsTranslated)
{
    const Line size = KESTREL_TR("FlashThread", "SIZE: ") + engine::number(195) + engine::plain("KB");
    EXPECT_EQ(engine::render(size), "SIZE: 195KB");
    EXPECT_EQ(engine::render(size, catalogue), "大小：195KB");

    // The same source text in another context is another entry.
    const Line info = KESTREL_TR("Gui", "SIZE: ") + engine::number(1024) + KESTREL_TR("Gui", "KB");
    EXPECT_EQ(engine::render(info, catalogue), "SIZE: 1024千字节");
}

TEST(LogLine, ArgumentsFillTheTranslatedTextInItsOwnOrder)
{
    const Line line = KESTREL_TR("DumpThread", "Image CRC-32: %1, matches the database entry \"%2\".")
                          .arg(engine::hex(0xBEEF, 8, false))
                          .arg(engine::plain("Game (%1)"));
    EXPECT_EQ(engine::render(line), "Image CRC-32: 0000beef, matches the database entry \"Game (%1)\".");
    // Placeholders in an argument are text, not more placeholders.
    EXPECT_EQ(engine::render(line, catalogue), "“Game (%1)”：0000beef");

    // A placeholder without an argument, and a bare percent sign, stay.
    EXPECT_EQ(engine::render(KESTREL_TR("Cli", "%1 of %2, 100%").arg(engine::number(3))), "3 of %2, 100%");
}

// Every byte of a name shows: its characters as they are, the bytes that are
// not UTF-8 as escapes.
TEST(LogLine, FileNamesAndNumbersShowEveryByte)
{
    const std::string name = "/tmp/\xff\xfe-r\xc3\xb6m.ngp";  // not UTF-8 as a whole
    EXPECT_EQ(engine::render(KESTREL_TR("FlashThread", "FILE: ") + engine::path(name)),
              "FILE: /tmp/\\xff\\xfe-r\xc3\xb6m.ngp");
    EXPECT_EQ(engine::render(engine::hex(0x1FF000, 6, true)), "1FF000");
    EXPECT_EQ(engine::render(engine::hex(0x3000, 0, true)), "3000");
    EXPECT_EQ(engine::render(engine::number(-1)), "-1");
    EXPECT_EQ(engine::render(Line()), "");
}

// Names and cartridge texts carry control characters, line and paragraph
// separators, bidirectional controls and bytes that are not UTF-8 only as
// escapes, in every piece that is not the program's own text; the program's
// own line breaks stay.
TEST(LogLine, ControlCharactersFromOutsideAreEscaped)
{
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"x\n>Success!", "x\\n>Success!"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[2Jtitle\x07", "\\x1b[2Jtitle\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\u009b31m"},  // U+009B, a terminal's one-byte ESC [
        {"r\xc3\xb6m \xc2\xa0\xe4\xb8\xad\xf0\x9f\x8e\xae",
         "r\xc3\xb6m \xc2\xa0\xe4\xb8\xad\xf0\x9f\x8e\xae"},  // printable characters stay
        // a name that would read like an escape, and two that look alike
        {"lit\\nb.ngc", "lit\\\\nb.ngc"},
        {"a\xe2\x80\x8b.ngc", "a\\u200b.ngc"},
        {"\xef\xbb\xbf"
         "a.ngc",
         "\\ufeffa.ngc"},
        // line and paragraph separators, which a text document breaks lines on
        {"y\xe2\x80\xa8>Success!", "y\\u2028>Success!"},
        {"y\xe2\x80\xa9>Success!", "y\\u2029>Success!"},
        {"y\xef\xb7\x90>Success!", "y\\ufdd0>Success!"},  // a text document's frame mark
        // bidirectional controls: "\u202e" would show "gpn.exe" reversed
        {"a\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
         "a\\u202a\\u202b\\u202c\\u202d\\u202e"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\u200e\\u200f\\u061c"},
        // their neighbours are text
        {"\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        // not UTF-8: a stray byte, an overlong line feed, a surrogate, a
        // sequence cut short (also before a character that follows)
        {"caf\xe9.ngp", "caf\\xe9.ngp"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"x\xc0\x8ay", "x\\xc0\\x8ay"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"end\xe2\x80", "end\\xe2\\x80"},
        {"\xe2\x80>", "\\xe2\\x80>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::shown_as_text(c.bytes), c.shown);
#ifdef _WIN32
        // There a path's backslashes are its separators (see below).
        const bool path_shown_alike = c.bytes.find('\\') == std::string::npos;
#else
        const bool path_shown_alike = true;
#endif
        if (path_shown_alike) {
            EXPECT_EQ(engine::render(KESTREL_TR("FlashThread", "FILE: ") + engine::path(c.bytes)),
                      "FILE: " + c.shown);
        }
        EXPECT_EQ(engine::render(KESTREL_TR("Gui", "Title: %1").arg(engine::plain(c.bytes))),
                  "Title: " + c.shown);
    }
    EXPECT_EQ(engine::render(KESTREL_TR("Cli", "one\ntwo")), "one\ntwo");
}

// A backslash in a name is doubled, so that "lit\nb" and a name with a line
// break in it show apart; on Windows, where no name holds one, the
// separators of a path stay as they are.
TEST(LogLine, BackslashesOfNamesShowApartFromEscapes)
{
    EXPECT_NE(engine::render(engine::plain("lit\\nb.ngc")), engine::render(engine::plain("lit\nb.ngc")));
    EXPECT_EQ(engine::render(engine::plain("C:\\games\\x.ngp")), "C:\\\\games\\\\x.ngp");
#ifdef _WIN32
    EXPECT_EQ(engine::render(engine::path("C:\\games\\x.ngp")), "C:\\games\\x.ngp");
#else
    EXPECT_NE(engine::render(engine::path("lit\\nb.ngc")), engine::render(engine::path("lit\nb.ngc")));
    EXPECT_EQ(engine::render(engine::path("C:\\games\\x.ngp")), "C:\\\\games\\\\x.ngp");
#endif
}

}  // namespace
