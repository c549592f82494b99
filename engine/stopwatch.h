// Elapsed time of a job's phase, from a monotonic clock.
#pragma once

#include <chrono>

namespace engine {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    void restart() { start_ = std::chrono::steady_clock::now(); }
    long long elapsed_ms() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start_)
            .count();
    }
    // Whole seconds, the remainder dropped, as the log shows them.
    long long whole_seconds() const { return elapsed_ms() / 1000; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Now, in seconds on the same monotonic clock: the time the front ends give
// PhaseWatch.
inline double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
