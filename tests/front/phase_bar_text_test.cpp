// The text both windows write on their progress bars: through a phase that
// starts with the bar still where the last one ended, moves, stalls and
// finishes, then the next phase, then idle; and the bar's percentage as
// both bars count it.
#include "front/phase_bar_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Phase;
using engine::PhaseBarText;
using engine::Unit;

TEST(PhaseBarText, NamesThePhaseWithTheBarsPercentAndTheTimeLeftWhileItCanBeTold)
{
    struct Step {
        const char* what;
        std::function<void(PhaseBarText&)> event;
        double now;
        int bar_percent;
        const char* text;  // nullptr: the bar's usual text
        bool ticking;
    };
    const auto none = [](PhaseBarText&) {};
    const std::vector<Step> steps = {
        {"no phase yet", none, 9, 0, nullptr, false},
        {"started, the bar not yet set for it",
         [](PhaseBarText& t) { t.started(Phase::reading, Unit::bytes, 100, 10); }, 10, 100, "Reading 0%",
         true},
        {"the bar set", [](PhaseBarText& t) { t.bar_set(); }, 10, 2, "Reading 2%", true},
        {"too young for the time left", [](PhaseBarText& t) { t.advanced(20, 10.5); }, 10.5, 20,
         "Reading 20%", true},
        {"", [](PhaseBarText& t) { t.advanced(40, 11); }, 11, 40, "Reading 40%", true},
        {"steady: the time left", [](PhaseBarText& t) { t.advanced(60, 11.5); }, 11.5, 60,
         "Reading 60% - 0:01 left", true},
        {"a tick later, no step: still moving", none, 12.5, 60, "Reading 60% - 0:02 left", true},
        {"stalled: no time left", none, 18, 60, "Reading 60%", true},
        {"finished: no time left", [](PhaseBarText& t) { t.finished(18.5); }, 18.5, 100, "Reading 100%",
         false},
        {"the next phase from 0", [](PhaseBarText& t) { t.started(Phase::erasing, Unit::sectors, 4, 19); },
         19, 100, "Erasing 0%", true},
        {"idle", [](PhaseBarText& t) { t.idle(); }, 20, 0, nullptr, false},
    };
    PhaseBarText bar;
    for (const Step& s : steps) {
        s.event(bar);
        const std::optional<engine::Line> text = bar.text(s.bar_percent, s.now);
        if (s.text) {
            ASSERT_TRUE(text) << s.what;
            EXPECT_EQ(engine::render(*text), s.text) << s.what;
        } else {
            EXPECT_FALSE(text) << s.what;
        }
        EXPECT_EQ(bar.ticking(), s.ticking) << s.what;
    }
}

TEST(PhaseBarText, BarPercentAsTheBarsCountIt)
{
    struct Case {
        int minimum, maximum, value;
        std::optional<int> percent;
    } cases[] = {
        {0, 1, 0, 0},               // idle
        {0, 3, 2, 66},              // rounded down
        {0, 4194304, 4194303, 99},  // never 100 before the end
        {0, 100, 100, 100},
        {5, 5, 5, 100},              // a range of one step
        {0, INT_MAX, INT_MAX, 100},  // no overflow
        {0, 100, -1, std::nullopt},  // reset: no text
        {0, 0, 0, std::nullopt},     // no range: no text
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::bar_percent(c.minimum, c.maximum, c.value), c.percent)
            << c.minimum << " " << c.maximum << " " << c.value;
}

}  // namespace

// After the job: how it ended, for end_seconds, ticking so that the window
// takes it away; then nothing, never the 0% of the bar at rest. The next
// phase replaces the end at once, and idle clears it.
TEST(PhaseBarText, TellsTheJobsEndForAMomentThenNothing)
{
    const double end = PhaseBarText::end_seconds;
    struct Case {
        bool succeeded;
        const char* word;
    } cases[] = {{true, "Done"}, {false, "Failed"}};
    for (const Case& c : cases) {
        PhaseBarText bar;
        bar.started(Phase::programming, Unit::bytes, 100, 10);
        bar.bar_set();
        bar.finished(11);
        bar.ended(c.succeeded, 12);
        EXPECT_TRUE(bar.ticking()) << c.word;
        for (double now : {12.0, 12 + end - 0.01}) {
            const std::optional<engine::Line> text = bar.text(0, now);
            ASSERT_TRUE(text) << c.word;
            EXPECT_EQ(engine::render(*text), c.word);
        }
        EXPECT_FALSE(bar.text(0, 12 + end)) << c.word;
        EXPECT_FALSE(bar.ticking()) << c.word;
        EXPECT_FALSE(bar.text(0, 100)) << c.word;
    }

    PhaseBarText bar;
    bar.ended(true, 0);
    bar.started(Phase::reading, Unit::bytes, 100, 1);
    ASSERT_TRUE(bar.text(100, 1));
    EXPECT_EQ(engine::render(*bar.text(100, 1)), "Reading 0%");
    bar.ended(false, 2);
    bar.idle();
    EXPECT_FALSE(bar.text(0, 2));
    EXPECT_FALSE(bar.ticking());
}
