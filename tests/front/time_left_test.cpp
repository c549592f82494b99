// The time-left estimate from a phase's own recent rate: nothing until it
// can tell, the recent rate rather than the whole phase's, nothing once the
// phase has stalled, never 0 before the end and never below it.
#include "front/time_left.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Updates = std::vector<std::pair<double, long long>>;  // (seconds, units done)

// One update every `every` seconds after from, each per_step units more than
// the one before, the last at to.
Updates steady(double from, double to, double every, long long done, long long per_step)
{
    Updates out;
    const int n = static_cast<int>((to - from) / every + 0.5);
    for (int i = 1; i <= n; ++i)
        out.emplace_back(from + i * every, done + i * per_step);
    return out;
}

Updates operator+(Updates a, const Updates& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    long long total;
    Updates updates;  // the phase starts at 0
    double now;
    std::optional<long long> seconds;
};

TEST(TimeLeft, FromThePhasesRecentRate)
{
    const std::vector<Case> cases = {
        {"too young: under a second", 80, steady(0, 0.75, 0.25, 0, 5), 0.75, std::nullopt},
        {"too few steps", 80, {{0.6, 10}, {1.5, 20}}, 1.6, std::nullopt},
        {"steady: the rate since the start", 80, steady(0, 4, 0.25, 0, 2), 4, 6},
        {"steady past the window: the last five seconds", 80, steady(0, 8, 0.25, 0, 2), 8, 2},
        // 8 a second for 5 s, then 2 a second: 30 left at 2 a second, not
        // at the whole phase's 5.
        {"slowing", 80, steady(0, 5, 0.25, 0, 2) + steady(5, 10, 0.5, 40, 1), 10, 15},
        // 24 done in 3 s, then nothing: the rate over the last 5 s falls to
        // 4.8 a second, so the 56 left take longer than the 7 s they did.
        {"stalling: the estimate grows", 80, steady(0, 3, 0.25, 0, 2), 5, 12},
        {"stalled for the window's length: no estimate", 80, steady(0, 3, 0.25, 0, 2), 8.5, std::nullopt},
        // A step every 8 s: the rate is read over the last step, not over a
        // window holding none.
        {"steps slower than the window", 10, {{8, 1}, {16, 2}, {24, 3}}, 25, 63},
        {"nearly done: never 0 before the end", 1000, {{0.4, 300}, {0.8, 600}, {1.2, 999}}, 1.2, 1},
        {"finished", 80, steady(0, 2, 0.25, 0, 10), 2.5, 0},
        {"finished at once", 100, {{0.01, 100}}, 0.01, 0},
        {"done past the total counts as the total", 100, {{0.5, 40}, {1.0, 80}, {1.5, 150}}, 1.5, 0},
        {"done going back is not taken", 100, {{0.5, 20}, {1.0, 40}, {1.5, 60}, {2.0, 30}}, 2.0, 2},
    };
    for (const Case& c : cases) {
        engine::TimeLeft left;
        left.start(0, c.total);
        for (const auto& [at, done] : c.updates)
            left.update(at, done);
        EXPECT_EQ(left.seconds(c.now), c.seconds) << c.what;
    }
}

// Never negative and never 0 while units remain: watched every tenth of a
// second through a phase that runs, slows, stalls and finishes.
TEST(TimeLeft, NeverNegativeNorZeroBeforeTheEnd)
{
    const long long total = 200;
    engine::TimeLeft left;
    left.start(0, total);
    const Updates updates = steady(0, 4, 0.1, 0, 3) + steady(4, 8, 1, 120, 10) + steady(20, 24, 0.5, 160, 5);
    size_t next = 0;
    for (int tenth = 0; tenth <= 250; ++tenth) {
        const double now = tenth / 10.0;
        for (; next < updates.size() && updates[next].first <= now + 1e-9; ++next)
            left.update(updates[next].first, updates[next].second);
        const std::optional<long long> s = left.seconds(now);
        if (left.done() < total && s) {
            EXPECT_GE(*s, 1) << now;
        }
        if (left.done() == total) {
            EXPECT_EQ(s, 0) << now;
        }
    }
    EXPECT_EQ(left.done(), total);
}

}  // namespace
