// How long a phase still needs, from its own recent rate: the units done in
// the last few seconds (at least over its last step, for phases whose steps
// take longer than that). Times are seconds on any steady clock, given by
// the caller, so the estimate depends on nothing else.
#pragma once

#include <deque>
#include <optional>

namespace engine {

class TimeLeft {
public:
    // The seconds over which the rate is averaged.
    static constexpr double window = 5.0;
    // No estimate before this many steps and seconds of the phase: the first
    // steps of a phase say little about the rest.
    static constexpr int first_steps = 3;
    static constexpr double first_seconds = 1.0;

    // A phase of total units starts at now.
    void start(double now, long long total);
    // done units at now (kept within 0 to total and never below the last).
    void update(double now, long long done);

    // Whole seconds still needed at now, rounded up: 0 once all is done,
    // never 0 before. Nothing while the phase is too young to tell, and
    // nothing once it has stalled (no step for the window's length and
    // three times its last step's).
    std::optional<long long> seconds(double now) const;
    // Units per second over the same window at now (0 while nothing moved).
    double rate(double now) const;

    long long done() const { return samples_.empty() ? 0 : samples_.back().done; }
    long long total() const { return total_; }

private:
    struct Sample {
        double at;
        long long done;
    };
    // Where the averaging starts at now: the window's start, or earlier to
    // hold the last step whole.
    double window_start(double now) const;
    long long done_at(double when) const;

    std::deque<Sample> samples_;  // the steps (and the start), oldest first
    long long total_ = 0;
    double started_ = 0;
    int steps_ = 0;
};

}  // namespace engine
