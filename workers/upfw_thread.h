// The worker thread kept for a firmware update, which has no procedure
// here: it has the others' shape, and the window never starts it.
#pragma once

#include "workers/worker_thread.h"

class UpFWThread : public WorkerThread<UpFWThread> {
    Q_OBJECT
signals:
    void show(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    // Warns and stops nothing.
    void canceled();

protected:
    void run() override;
};
