// Whether an interrupt finds the program stuck in a call that does not
// return, judged from the count of file operations come back
// (host::activity_count): a snapshot of it is taken at each interrupt that
// finds progress since the previous one, and an interrupt that finds none,
// a while after that snapshot, finds the program stuck. Lock-free, for a
// signal handler.
#pragma once

#include <atomic>

class StuckWatch {
public:
    // A second press this soon after the snapshot may still meet a call
    // that is slow but moving.
    static constexpr long long stuck_after_ms = 1000;

    // One interrupt at now_ms (a monotonic clock), activity the file
    // operations come back so far: true when the program is stuck.
    bool interrupt(long long now_ms, unsigned long activity);

private:
    std::atomic<bool> seen_{false};
    std::atomic<long long> snapshot_ms_{0};
    std::atomic<unsigned long> snapshot_activity_{0};
    static_assert(std::atomic<long long>::is_always_lock_free, "the signal handler needs lock-free times");
};
