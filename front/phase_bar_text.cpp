/*
 * Chooses what the progress bar says from two sources: the phase watch while a job runs, and for a
 * short time after it the stored outcome. started() drops the outcome and ended() drops the phase,
 * so the two do not compete.
 */
#include "front/phase_bar_text.h"

#include "front/progress_text.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void PhaseBarText::started(Phase phase, Unit unit, long long total, double now)
{
    watch_.start(phase, unit, total, now);
    fresh_ = true;
    end_shown_ = false;
}

void PhaseBarText::advanced(long long done, double now)
{
    watch_.update(done, now);
}

void PhaseBarText::finished(double now)
{
    watch_.finish(now);
}

void PhaseBarText::ended(bool succeeded, double now)
{
    watch_.clear();
    end_shown_ = true;
    succeeded_ = succeeded;
    ended_at_ = now;
}

void PhaseBarText::idle()
{
    watch_.clear();
    end_shown_ = false;
}

std::optional<Line> PhaseBarText::text(int bar_percent, double now) const
{
    if (end_shown_) {
        // With the end at 10 s, the word shows at 12.9 s and is gone at 13 s.
        if (now - ended_at_ >= end_seconds) {
            // Over: from now on no tick is needed.
            end_shown_ = false;
            return std::nullopt;
        }
        return succeeded_ ? KESTREL_TR("Progress", "Done") : KESTREL_TR("Progress", "Failed");
    }
    if (!watch_.active())
        return std::nullopt;
    // A finished phase shows its name and percentage alone.
    const std::optional<long long> left = watch_.finished() ? std::nullopt : watch_.seconds_left(now);
    return bar_text(watch_.phase(), fresh_ ? 0 : std::clamp(bar_percent, 0, 100), left);
}

std::optional<int> bar_percent(int minimum, int maximum, int value)
{
    // This comes before the test of steps, which would otherwise give 100 for a bar from 0 to 0. A
    // bar from 0 to 8 at 3 gives 37.
    if (value < minimum || (minimum == 0 && maximum == 0))
        return std::nullopt;
    const int64_t steps = static_cast<int64_t>(maximum) - minimum;
    if (steps <= 0)
        return 100;
    return static_cast<int>((static_cast<int64_t>(value) - minimum) * 100 / steps);
}

}  // namespace engine
