// The job's progress on standard error, only when that is a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(bool enabled);
    // ile of max, as the job sends it. Pairs that are not byte counts (erase
    // steps, 100 of 100) show as plain counts.
    void set(int ile, int max);
    // Takes the bar off the screen, e.g. before a log line is printed.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    void draw(int ile, int max);

    bool enabled_;
    int last_max_ = -1;
    int last_ile_ = 0;
    int phase_start_ile_ = 0;
    Clock::time_point phase_start_;
    Clock::time_point drawn_at_;
    bool drawn_ = false;
    size_t shown_ = 0;  // characters on the screen now
};

// One line of progress: a bar, "ile/max" (with "bytes" for byte counts),
// the percentage and, when the rate is known, bytes per second.
std::string progress_text(int ile, int max, double bytes_per_second);
