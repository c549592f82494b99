#include "cli/stuck_watch.h"

bool StuckWatch::interrupt(long long now_ms, unsigned long activity)
{
    if (!seen_.load(std::memory_order_relaxed) ||
        activity != snapshot_activity_.load(std::memory_order_relaxed)) {
        // The first interrupt, or one after progress: the program moves, and
        // the next interrupt is judged from here.
        snapshot_activity_.store(activity, std::memory_order_relaxed);
        snapshot_ms_.store(now_ms, std::memory_order_relaxed);
        seen_.store(true, std::memory_order_relaxed);
        return false;
    }
    return now_ms - snapshot_ms_.load(std::memory_order_relaxed) >= stuck_after_ms;
}
