// A sink for tests of the engine: keeps every line (in English), every
// phase and every progress pair, and asks to stop when the test says so.
#pragma once

#include "engine/sink.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RecordedPhase {
    engine::Phase phase;
    engine::Unit unit;
    long long total;
    long long done = 0;  // as last reported
    int steps = 0;       // phase_progress calls
    bool finished = false;

    bool operator==(const RecordedPhase& o) const
    {
        return phase == o.phase && unit == o.unit && total == o.total && done == o.done &&
               finished == o.finished;
    }
};

class RecordingSink : public engine::Sink {
public:
    void show(const engine::Line& line) override;
    void phase_started(engine::Phase phase, engine::Unit unit, long long total) override;
    void phase_progress(long long done) override;
    void phase_finished() override;
    void progress(int value, int maximum) override;
    bool stop_requested() override { return stop.load(std::memory_order_relaxed); }

    std::vector<std::string> lines;
    std::vector<RecordedPhase> phases;
    // Every call that broke the phases' rules (progress outside a phase or
    // after its finish, done going back or past the total, a total below 1,
    // a second finish); a test expects none.
    std::vector<std::string> phase_faults;
    std::vector<std::pair<int, int>> pairs;
    std::atomic<bool> stop{false};
    // Called after each progress pair is kept (for a stop at a chosen step).
    std::function<void(int value, int maximum)> on_progress;
};

// The sink's lines, one a line, for a failure's message.
std::string all_lines(const RecordingSink& sink);
// Whether the sink showed this line.
bool has_line(const RecordingSink& sink, const std::string& text);

// A phase as a test expects it to have ended: done of total, finished or not.
RecordedPhase phase_ended(engine::Phase phase, engine::Unit unit, long long total, long long done,
                          bool finished);
RecordedPhase phase_done(engine::Phase phase, engine::Unit unit, long long total);

void PrintTo(const RecordedPhase& p, std::ostream* os);
