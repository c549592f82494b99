#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <string>

class DumpThread : public QThread {
    Q_OBJECT
public:
    DumpThread();
    ~DumpThread() override;

    QString file_name;
    // The file's name as the host's file services take it, when the caller
    // has those bytes (the command line's argument, which a QString may not
    // carry unchanged); empty: file_name converted.
    std::string file_path;
    std::atomic<int> cancel_flag;

signals:
    void show(QString);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    void run() override;
};
