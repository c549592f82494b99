// A catalogue that does not translate faithfully: a translation with
// placeholders its source lacks, or texts that multiply each other, is not
// used, the line stays in proportion, and the program says so once.
#include "text/catalogue_refusal.h"
#include "text/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Line;

TEST(CatalogueRefusal, PlaceholdersMustBeTheSourcesOwn)
{
    const struct {
        const char* translation;
        const char* source;
        bool fits;
    } cases[] = {
        {"“%2”：%1", "Image CRC-32: %1, matches the database entry \"%2\".", true},
        {"无", "No cartridge header.", true},
        {"%1，%1", "File: %1", true},   // once more than the source: a translator's repeat
        {"%1%1%1", "File: %1", false},  // more than that multiplies the argument
        {"%2", "File: %1", false},      // none the source lacks
        {"%1", "No cartridge header.", false},
        {"%12", "%1 of %2", false},        // %12, not %1 then a 2
        {"100% 完成", "100% done", true},  // a bare percent sign is no placeholder
        {"%10 %1", "%10 and %1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::placeholders_fit(c.translation, c.source), c.fits) << c.translation;
}

// Texts that fill each other with many copies of their arguments: rendered
// as they come, a few such texts make a line of gigabytes.
std::string hostile(const char* context, const char* source)
{
    const std::string text = source;
    if (text == "Outer %1")
        return "外 %1 %1";  // fits: one more than the source
    if (text == "Twice %1")
        return "%1%1";
    if (text == "Nothing")
        return "";
    if (text == "Inner %1")
        return std::string(200000, 'x') + "%1";  // fits, but a line far past its English length
    if (text == "Size: %1 bytes")
        return "大小：%1 %2 %3";  // placeholders the source lacks
    return engine::english(context, source);
}

TEST(CatalogueRefusal, AnUnfaithfulTextIsShownInEnglishAndSaidOnce)
{
    // A faithful line keeps its translation.
    EXPECT_EQ(engine::render(KESTREL_TR("Test", "Outer %1").arg(engine::plain("a")), hostile), "外 a a");

    // A text with placeholders of its own: that text in English, the others translated.
    const Line size =
        KESTREL_TR("Test", "Outer %1").arg(KESTREL_TR("Test", "Size: %1 bytes").arg(engine::number(7)));
    EXPECT_EQ(engine::render(size, hostile), "外 Size: 7 bytes Size: 7 bytes");

    // A line that would grow far past its English length: the whole line in English.
    Line deep = KESTREL_TR("Test", "Inner %1").arg(engine::plain("end"));
    for (int i = 0; i < 40; ++i)
        deep = KESTREL_TR("Test", "Outer %1").arg(deep.pieces().front());
    const std::string english = engine::render(deep);
    EXPECT_EQ(engine::render(deep, hostile), english);
    EXPECT_LT(english.size(), 400u);

    // Texts that render to nothing, doubling each other's work: given up too.
    Line none = KESTREL_TR("Test", "Nothing");
    for (int i = 0; i < 60; ++i)
        none = KESTREL_TR("Test", "Twice %1").arg(none.pieces().front());
    EXPECT_EQ(engine::render(none, hostile), engine::render(none));

    // Said once in the process, however many lines were refused.
    int notices = 0;
    for (int i = 0; i < 3; ++i) {
        engine::render(size, hostile);
        notices += engine::catalogue_notice_due() ? 1 : 0;
    }
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(engine::catalogue_notice_due());
}

}  // namespace
