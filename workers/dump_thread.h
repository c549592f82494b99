// The worker thread of the Dump job.
#pragma once

#include "workers/worker_thread.h"

class DumpThread : public WorkerThread<DumpThread> {
    Q_OBJECT
signals:
    void show(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    void run() override;
};
