// What a window's progress bar says, the same in both windows: while a job
// runs, the running phase, the bar's own percentage and, once it can be
// told, the time left ("Programming 42% - 0:36 left"); for a moment after
// the job, how it ended ("Done", "Failed"); idle, nothing (never the "0%"
// of a bar at rest). The window passes the job's phases on as they arrive,
// says when it has set its bar and when the job has ended, and asks again
// every tick while ticking() (the time left counts down, a stall shows
// between the job's steps, and the end's word goes away).
// Times are seconds on a steady clock (steady_seconds), given by the caller.
#pragma once

#include "front/phase_watch.h"
#include "text/log_line.h"

#include <optional>

namespace engine {

class PhaseBarText {
public:
    // How often the window asks for the text between the job's steps.
    static constexpr int tick_ms = 1000;

    void started(Phase phase, Unit unit, long long total, double now);
    void advanced(long long done, double now);
    void finished(double now);
    // The window has set its bar's range or value: the bar's percentage is
    // the running phase's from now on (until then it shows where the phase
    // before ended, and the text says 0%).
    void bar_set() { fresh_ = false; }
    // The job has ended: no phase any more, and for end_seconds its end.
    void ended(bool succeeded, double now);
    // No text at all until the next phase.
    void idle();

    static constexpr double end_seconds = 3;
    // A phase runs, or the end is shown: the text may change with the time
    // alone.
    bool ticking() const { return (watch_.active() && !watch_.finished()) || end_shown_; }
    // The text for a bar that shows bar_percent; nothing (the bar shows no
    // text, not its percentage) while no phase has started since the end
    // and the end's moment is over.
    std::optional<Line> text(int bar_percent, double now) const;

    // The running (or last finished) phase, for what else follows it.
    const PhaseWatch& watch() const { return watch_; }

private:
    PhaseWatch watch_;
    bool fresh_ = false;
    // Cleared by the first text() asked for after the end's moment.
    mutable bool end_shown_ = false;
    bool succeeded_ = false;
    double ended_at_ = 0;
};

// The percentage a bar from minimum to maximum shows at value, as both
// windows' bars count it: rounded down, 100 for a bar whose range is one
// step, nothing for a reset bar (value below minimum) or one with no range
// (0 to 0), which show no text at all.
std::optional<int> bar_percent(int minimum, int maximum, int value);

}  // namespace engine
