// When an interrupt finds the program stuck: judged from the file
// operations come back since the previous interrupt, not since the first.
#include "cli/stuck_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Press {
    long long at_ms;
    unsigned long activity;  // file operations come back by then
    bool stuck;              // this press ends the program
};

struct Case {
    const char* name;
    std::vector<Press> presses;
};

TEST(StuckWatch, AnInterruptWithNoProgressSinceThePreviousOneFindsTheProgramStuck)
{
    const Case cases[] = {
        {"one press only stops the job", {{0, 5, false}}},
        {"a second press with nothing come back", {{0, 5, false}, {1000, 5, true}}},
        {"a second press too soon may meet a slow call", {{0, 5, false}, {999, 5, false}, {1000, 5, true}}},
        {"progress after the first press, then a hang",
         {{0, 5, false}, {1500, 6, false}, {2000, 6, false}, {2500, 6, true}}},
        {"progress between every two presses",
         {{0, 1, false}, {1200, 2, false}, {2400, 3, false}, {3600, 4, false}}},
        {"quick presses with no progress count from the first of them",
         {{0, 7, false}, {400, 7, false}, {800, 7, false}, {1100, 7, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuckWatch watch;
        for (const Press& p : c.presses)
            EXPECT_EQ(watch.interrupt(p.at_ms, p.activity), p.stuck) << "at " << p.at_ms;
    }
}

}  // namespace
