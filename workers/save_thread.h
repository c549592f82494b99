// The worker thread of the save jobs: a backup of the inserted cartridge's
// save into file_name, or (restore) file_name written back into it.
#pragma once

#include "workers/worker_thread.h"

class SaveThread : public WorkerThread<SaveThread> {
    Q_OBJECT
public:
    bool restore = false;  // restore file_name; else back up into it
    bool force = false;    // restore: also a file named after another game

signals:
    void show(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    void run() override;
};
