/*
 * Estimates the time a phase still needs from a short history of its progress. start sets the
 * first sample, update adds one whenever the count grows, and seconds divides the units left by
 * what rate finds over the recent samples. The caller's times must not run backwards, as the
 * samples are searched in time order.
 */
#include "front/time_left.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TimeLeft::start(double now, long long total)
{
    samples_.assign(1, Sample{now, 0});
    total_ = std::max(total, 0LL);
    started_ = now;
    steps_ = 0;
}

void TimeLeft::update(double now, long long done)
{
    if (samples_.empty())
        start(now, total_);
    done = std::min(done, total_);
    // This also drops a negative or falling count.
    if (done <= samples_.back().done)
        return;  // the rate counts the moments the work moved on
    samples_.push_back(Sample{now, done});
    // Counted apart from samples_, which loses its oldest entries.
    ++steps_;
    // Only the last sample at or before the window's start is still read.
    while (samples_.size() > 2 && samples_[1].at <= now - window)
        samples_.pop_front();
}

double TimeLeft::window_start(double now) const
{
    double start = now - window;
    // With steps at 0, 8 and 16 seconds and now at 17, averaging starts at 8 instead of 12.
    if (samples_.size() >= 2)
        start = std::min(start, samples_[samples_.size() - 2].at);
    return std::max(start, started_);
}

long long TimeLeft::done_at(double when) const
{
    long long done = 0;
    for (const Sample& s : samples_) {
        if (s.at > when)
            break;
        done = s.done;
    }
    return done;
}

double TimeLeft::rate(double now) const
{
    if (samples_.empty())
        return 0;
    const double from = window_start(now);
    const double span = now - from;
    if (span <= 0)
        return 0;
    return static_cast<double>(done() - done_at(from)) / span;
}

std::optional<long long> TimeLeft::seconds(double now) const
{
    const long long left = total_ - done();
    if (left <= 0)
        return 0;
    if (steps_ < first_steps || now - started_ < first_seconds)
        return std::nullopt;
    const Sample& last = samples_.back();
    const double last_step = last.at - samples_[samples_.size() - 2].at;
    // After a step of 2 seconds the estimate lasts 6 seconds without progress; after one of 1
    // second, the window's 5.
    if (now - last.at > std::max(window, 3 * last_step))
        return std::nullopt;  // stalled: no rate to go by
    const double per_second = rate(now);
    if (per_second <= 0)
        return std::nullopt;
    const double seconds = std::ceil(static_cast<double>(left) / per_second);
    return std::max(1LL, static_cast<long long>(seconds));
}

}  // namespace engine
