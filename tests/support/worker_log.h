// What a worker thread sent in one run, recorded as the window receives it:
// its signals queued to this (the GUI) thread, in the order they arrived.
#pragma once

#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using ProgressPair = std::pair<int, int>;

struct WorkerEvent {
    enum Kind { line, progress, result } kind;
    QString text;
    int a = 0;
    int b = 0;
};

struct WorkerLog {
    std::vector<WorkerEvent> events;
    bool finished = false;  // error(int) arrived within the time limit

    QStringList lines() const;
    std::vector<ProgressPair> progress() const;
    int results() const;          // how many error(int) arrived
    int result() const;           // the last one, -1 when none
    bool result_is_last() const;  // nothing came after error(int)
};

// Called on this thread with each progress pair as it arrives, where the
// window's slot would run: a Stop pressed there is the Stop button's.
using OnProgress = std::function<void(int ile, int max)>;

// Starts the worker on file and waits (bounded) for its result; whatever
// it sends after the result is recorded too. Connect any direct hooks (a
// Stop from the worker's own thread) before calling.
WorkerLog run_worker(FlashThread& worker, const std::string& file, int timeout_ms = 60000,
                     const OnProgress& on_progress = {});
WorkerLog run_worker(DumpThread& worker, const std::string& file, int timeout_ms = 60000,
                     const OnProgress& on_progress = {});
