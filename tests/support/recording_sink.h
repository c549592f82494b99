// A sink for tests of the engine: keeps every line (in English) and every
// progress pair, and asks to stop when the test says so.
#pragma once

#include "engine/sink.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class RecordingSink : public engine::Sink {
public:
    void show(const engine::Line& line) override;
    void progress(int ile, int max) override;
    bool stop_requested() override { return stop.load(std::memory_order_relaxed); }

    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> pairs;
    std::atomic<bool> stop{false};
    // Called after each progress pair is kept (for a stop at a chosen step).
    std::function<void(int ile, int max)> on_progress;
};
