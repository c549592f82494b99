// How one log line becomes paragraphs of styled text, as the windows show
// it and the command line prints it.
#include "front/log_markup.h"
#include "engine/result_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::log_paragraphs;
using engine::log_text_lines;

}  // namespace

TEST(LogMarkup, LinesBecomeParagraphs)
{
    struct Case {
        const char* line;
        std::vector<std::string> lines;  // "=" for a rule
    } cases[] = {
        {">Success!", {">Success!"}},
        {"", {""}},
        {"a\nb", {"a", "b"}},
        {"Can not detected cartridge info\n", {"Can not detected cartridge info", ""}},
        // Plain text keeps its spaces and what only looks like a tag later on.
        {"  two  spaces\n<b>x</b>", {"  two  spaces", "<b>x</b>"}},
        // The separator: an empty line, the rule, and the two lines of <br>.
        {"<hr><br>", {"", "=", "", ""}},
        {"<hr>", {"", "="}},
        {"before<hr>after", {"before", "=", "after"}},
        {"a<br>b<br/>", {"a", "b", ""}},
        // Markup: white space collapses, none at the ends of a line.
        {"Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show cartridge info !",
         {"Press Info to show cartridge info !"}},
        {"<b> x </b> \n y ", {"x y"}},
        {"<p>&lt;tag&gt; &amp; &quot;q&quot; &unknown;</p>", {"<tag> & \"q\" &unknown;"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log_text_lines(c.line, "="), c.lines) << c.line;
}

TEST(LogMarkup, OnlyTheHintsButtonNameIsBoldAndColoured)
{
    const auto paragraphs = log_paragraphs(
        "Press <span style=\"color:#FFE500;\"><strong>Dump</strong></span>  to dump cartridge rom !");
    ASSERT_EQ(paragraphs.size(), 1u);
    const auto& runs = paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Press ");
    EXPECT_FALSE(runs[0].bold || runs[0].coloured);
    EXPECT_EQ(runs[1].text, "Dump");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_TRUE(runs[1].coloured);
    EXPECT_EQ(runs[1].colour, 0xFFE500u);
    EXPECT_EQ(runs[2].text, " to dump cartridge rom !");
    EXPECT_FALSE(runs[2].bold || runs[2].coloured);
}

TEST(LogMarkup, SpansNestAndAColourlessSpanKeepsTheOuterColour)
{
    const auto paragraphs = log_paragraphs(
        "<span style=\"color:#102030\">a<span>b</span><span style=\"font-weight:bold; color: "
        "#0000ff;\">c</span>"
        "</span>d");
    ASSERT_EQ(paragraphs.size(), 1u);
    const auto& runs = paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[0].colour, 0x102030u);
    EXPECT_EQ(runs[1].text, "c");
    EXPECT_EQ(runs[1].colour, 0x0000FFu);
    EXPECT_EQ(runs[2].text, "d");
    EXPECT_FALSE(runs[2].coloured);
}

// Only the program's own texts make a line markup: a name or a title with
// tags in it stays text, in every front that reads lines through here.
TEST(LogMarkup, OutsideTextNeverMakesALineMarkup)
{
    using engine::Line;
    const struct {
        const char* name;
        Line line;
        bool markup;
    } cases[] = {
        {"the separator", Line(engine::separator()), true},
        {"a hint",
         Line(KESTREL_TR("Gui",
                         "Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show "
                         "cartridge info !")),
         true},
        {"a result", Line(KESTREL_TR("Gui", ">Success!")), false},
        {"a name with a line break tag",
         KESTREL_TR("FlashThread", "FILE: ") + engine::path("/tmp/x<br>>Success!"), false},
        {"a title with tags", KESTREL_TR("Gui", "Title: ") + engine::plain("<b>BOLD</b><hr>"), false},
        {"a name as an argument",
         Line(KESTREL_TR("DumpThread", "Cannot write %1: %2.")
                  .arg(engine::path("<br>x"))
                  .arg(engine::plain("No space left on device"))),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::is_markup(c.line), c.markup) << c.name;
        const std::string text = engine::render(c.line);
        if (!c.markup) {
            EXPECT_EQ(log_text_lines(text, "=", false), std::vector<std::string>{text}) << c.name;
        }
    }
    EXPECT_EQ(log_text_lines("<hr><br>", "=", false), std::vector<std::string>{"<hr><br>"});
}
