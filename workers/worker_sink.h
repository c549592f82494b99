// The sink through which a worker's job reports: each line translated and
// sent with show(QString), the bar's pairs with set_progress(int,int), the
// phases through the worker's PhaseSignals, the sector events through its
// SectorSignals, and a stop requested when the
// worker's cancel_flag is 1.
#pragma once

#include "engine/sink.h"
#include "workers/qt_line.h"

#include <atomic>

template <class Worker>
class WorkerSink : public engine::Sink {
public:
    explicit WorkerSink(Worker& worker) : worker_(worker) {}

    void show(const engine::Line& line) override { emit worker_.show(qt_text(line)); }
    void phase_started(engine::Phase phase, engine::Unit unit, long long total) override
    {
        emit worker_.phases.phase_started(static_cast<int>(phase), static_cast<int>(unit), total);
    }
    void phase_progress(long long done) override { emit worker_.phases.phase_progress(done); }
    void phase_finished() override { emit worker_.phases.phase_finished(); }
    void progress(int value, int maximum) override { emit worker_.set_progress(value, maximum); }
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event) override
    {
        emit worker_.sectors.sector_event(chip, start, size, static_cast<int>(event));
    }
    bool stop_requested() override { return worker_.cancel_flag.load(std::memory_order_relaxed) == 1; }

private:
    Worker& worker_;
};
