// Every text of the log reads on its background at 4.5:1 or more, in both
// windows: the plain text in the log's own colour, and each colour the
// fixed texts' markup uses, behind a backdrop where it needs one.
#include "front/log_colours.h"
#include "front/log_markup.h"
#include "front/window_texts.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LogColours, ContrastIsCountedAsTheAccessibilityRulesCountIt)
{
    EXPECT_DOUBLE_EQ(contrast_ratio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(0x123456, 0x123456), 1.0);
    EXPECT_NEAR(contrast_ratio(0x0000FF, 0xFFFFFF), 8.59, 0.01);
}

TEST(LogColours, EveryTextOfTheLogReadsOnItsBackground)
{
    EXPECT_GE(contrast_ratio(log_text_colour, log_background), least_log_contrast);
    EXPECT_FALSE(log_backdrop(log_text_colour));
    // The colours the start-up hints' markup gives their button names.
    int coloured = 0;
    for (const Line& hint : startup_hints()) {
        for (const LogParagraph& p : log_paragraphs(render(hint), is_markup(hint))) {
            for (const LogRun& run : p.runs) {
                if (!run.coloured)
                    continue;
                ++coloured;
                const std::optional<uint32_t> behind = log_backdrop(run.colour);
                const uint32_t under = behind ? *behind : log_background;
                EXPECT_GE(contrast_ratio(run.colour, under), least_log_contrast) << std::hex << run.colour;
                EXPECT_TRUE(behind) << "the yellow needs its backdrop";
            }
        }
    }
    EXPECT_EQ(coloured, 3);
}
