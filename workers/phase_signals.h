// What a worker's job is doing, beside the worker's set_progress pairs:
// which phase runs, in what unit, how far. Emitted on the worker's thread
// like the worker's own signals, so the window receives both queued, in the
// order they were sent.
#pragma once

#include "engine/sink.h"

#include <QObject>

class PhaseSignals : public QObject {
    Q_OBJECT
signals:
    // phase and unit are an engine::Phase and an engine::Unit as ints: a
    // queued call then carries only types whose copies Qt makes itself.
    void phase_started(int phase, int unit, qint64 total);
    void phase_progress(qint64 done);
    void phase_finished();
};
