// The worker thread of the Flash job.
#pragma once

#include "workers/worker_thread.h"

class FlashThread : public WorkerThread<FlashThread> {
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
