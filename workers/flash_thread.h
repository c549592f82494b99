#pragma once

#include "workers/phase_signals.h"

#include <QString>
#include <QThread>

#include <atomic>

class FlashThread : public QThread {
    Q_OBJECT
public:
    FlashThread();
    ~FlashThread() override;

    QString file_name;
    std::atomic<int> cancel_flag;
    // The running job's phases, beside set_progress.
    PhaseSignals phases;

signals:
    void show(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    void run() override;
};
