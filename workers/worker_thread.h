// The shape the three worker threads share: the file a job works on, the
// Stop request, and the run that clears the request, runs the job through a
// sink speaking with the worker's signals and ends with exactly one
// error(int). Each worker declares its own signals and canceled() slot, so
// that its meta-object is its own (moc reads no template): show(QString),
// set_progress(int ile, int max), error(int err).
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"
#include "workers/phase_signals.h"
#include "workers/sector_signals.h"
#include "workers/worker_sink.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

template <class Worker>
class WorkerThread : public QThread {
public:
    // The ROM file to write into the cartridge, or the one to create.
    QString file_name;
    // 1 while a Stop is asked for; the job reads it between its steps.
    std::atomic<int> cancel_flag{0};
    // The running job's phases, beside set_progress.
    PhaseSignals phases;
    // What the running job found in or did to each sector, for the map.
    SectorSignals sectors;

protected:
    WorkerThread() : QThread(nullptr) {}

    // What canceled() does for a job's worker: asks, and nothing else.
    void request_stop() { cancel_flag.store(1, std::memory_order_relaxed); }

    // What run() does for a job's worker. A Stop left from an earlier job, or
    // sent while none ran, never stops this one.
    void run_job(const std::function<engine::JobOutcome(engine::Sink&)>& job)
    {
        cancel_flag.store(0, std::memory_order_relaxed);
        Worker& worker = static_cast<Worker&>(*this);
        WorkerSink<Worker> sink(worker);
        const engine::JobOutcome outcome = job(sink);
        emit worker.error(engine::error_value(outcome));
    }
};
