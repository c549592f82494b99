/*
 * Keeps one phase's state and times, and leaves progress and the running rate to the estimate.
 * start() resets everything for a new phase; updates count only between start() and finish().
 */
#include "front/phase_watch.h"

namespace engine {

void PhaseWatch::start(Phase phase, Unit unit, long long total, double now)
{
    active_ = true;
    finished_ = false;
    phase_ = phase;
    unit_ = unit;
    started_ = now;
    estimate_.start(now, total);
}

void PhaseWatch::update(long long done, double now)
{
    if (active_ && !finished_)
        estimate_.update(now, done);
}

void PhaseWatch::finish(double now)
{
    // A second finish must not move finished_at_, since elapsed() and the whole-phase rate are
    // worked out from it.
    if (!active_ || finished_)
        return;
    estimate_.update(now, estimate_.total());
    finished_ = true;
    finished_at_ = now;
}

int PhaseWatch::percent() const
{
    // A phase with nothing to do counts as complete, which also avoids dividing by zero.
    if (total() <= 0)
        return 100;
    return static_cast<int>(100 * done() / total());
}

double PhaseWatch::elapsed(double now) const
{
    return (finished_ ? finished_at_ : now) - started_;
}

double PhaseWatch::rate(double now) const
{
    if (!finished_)
        return estimate_.rate(now);
    const double seconds = elapsed(now);
    return seconds > 0 ? static_cast<double>(total()) / seconds : 0;
}

std::optional<long long> PhaseWatch::seconds_left(double now) const
{
    if (finished_)
        return 0;
    return estimate_.seconds(now);
}

}  // namespace engine
