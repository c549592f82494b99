// The running phase as a front end shows it: which phase, how far, how fast,
// how long it has taken and how long it still needs. The front end passes
// the time (seconds on a steady clock) with every call.
#pragma once

#include "engine/sink.h"
#include "front/time_left.h"

#include <optional>

namespace engine {

class PhaseWatch {
public:
    void start(Phase phase, Unit unit, long long total, double now);
    void update(long long done, double now);
    void finish(double now);
    // No phase any more (the job has ended).
    void clear() { active_ = false; }

    bool active() const { return active_; }  // a phase has started since the last clear
    bool finished() const { return finished_; }
    Phase phase() const { return phase_; }
    Unit unit() const { return unit_; }
    long long done() const { return estimate_.done(); }
    long long total() const { return estimate_.total(); }
    // done of total, 0 to 100, rounded down.
    int percent() const;

    // Seconds since the start; from the start to the finish once finished.
    double elapsed(double now) const;
    // Units per second: of the last few seconds while running, of the whole
    // phase once finished.
    double rate(double now) const;
    // As TimeLeft says; 0 once finished.
    std::optional<long long> seconds_left(double now) const;

private:
    bool active_ = false;
    bool finished_ = false;
    Phase phase_ = Phase::reading;
    Unit unit_ = Unit::bytes;
    double started_ = 0;
    double finished_at_ = 0;
    TimeLeft estimate_;
};

}  // namespace engine
