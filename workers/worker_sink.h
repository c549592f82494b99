// The sink through which a worker's job reports: each line translated and
// sent with show(QString), progress with set_progress(int,int), and a stop
// requested when the worker's cancel_flag is 1.
#pragma once

#include "engine/sink.h"
#include "workers/qt_line.h"

#include <atomic>

template <class Worker>
class WorkerSink : public engine::Sink {
public:
    explicit WorkerSink(Worker& worker) : worker_(worker) {}

    void show(const engine::Line& line) override { emit worker_.show(qt_text(line)); }
    void progress(int ile, int max) override { emit worker_.set_progress(ile, max); }
    bool stop_requested() override { return worker_.cancel_flag.load(std::memory_order_relaxed) == 1; }

private:
    Worker& worker_;
};
