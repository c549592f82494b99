// A sink for benchmarks that run a job only to count what it sent: it shows
// nothing and never asks to stop.
#pragma once

#include "engine/sink.h"

class QuietSink : public engine::Sink {
public:
    void show(const engine::Line&) override {}
    void phase_started(engine::Phase, engine::Unit, long long) override {}
    void phase_progress(long long) override {}
    void phase_finished() override {}
    void progress(int, int) override {}
    bool stop_requested() override { return false; }
};
