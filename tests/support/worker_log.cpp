/*
 * Runs a worker thread while serving events on the calling thread, and answers questions about
 * what it sent. The three signals append to one list in order of arrival, and the result also ends
 * the wait; the query methods then filter that list.
 */
#include "support/worker_log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

QStringList WorkerLog::lines() const
{
    QStringList out;
    for (const WorkerEvent& e : events)
        if (e.kind == WorkerEvent::line)
            out << e.text;
    return out;
}

std::vector<ProgressPair> WorkerLog::progress() const
{
    std::vector<ProgressPair> out;
    for (const WorkerEvent& e : events)
        if (e.kind == WorkerEvent::progress)
            out.emplace_back(e.a, e.b);
    return out;
}

int WorkerLog::results() const
{
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [](const WorkerEvent& e) { return e.kind == WorkerEvent::result; }));
}

int WorkerLog::result() const
{
    // Searched from the back, so the last of several results counts; results() tells how many
    // there were.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->kind == WorkerEvent::result)
            return it->a;
    return -1;
}

bool WorkerLog::result_is_last() const
{
    return !events.empty() && events.back().kind == WorkerEvent::result;
}

namespace {

template <class Worker>
WorkerLog record(Worker& worker, const std::string& file, int timeout_ms, const OnProgress& on_progress)
{
    WorkerLog run;
    // Receivers on this thread, so every signal arrives queued, as in the window.
    QObject receiver;
    QEventLoop loop;
    // With receiver as context object, the connections end when it is destroyed on return. A
    // worker used again therefore cannot reach these lambdas' references to locals that are gone.
    QObject::connect(&worker, &Worker::show, &receiver, [&run](const QString& s) {
        run.events.push_back({WorkerEvent::line, s});
    });
    QObject::connect(&worker, &Worker::set_progress, &receiver, [&run, &on_progress](int ile, int max) {
        run.events.push_back({WorkerEvent::progress, QString(), ile, max});
        if (on_progress)
            on_progress(ile, max);
    });
    QObject::connect(&worker, &Worker::error, &receiver, [&run, &loop](int r) {
        run.events.push_back({WorkerEvent::result, QString(), r});
        run.finished = true;
        loop.quit();
    });
    // On a timeout the loop ends with finished still false, which is how the caller can tell.
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);

    worker.file_name = QString::fromStdString(file);
    worker.start(QThread::NormalPriority);
    if (!run.finished)
        loop.exec();
    // The result can arrive before the thread has ended, so waiting gives late signals time to be
    // queued. This wait has its own limit: a stuck job can take twice timeout_ms in all.
    worker.wait(timeout_ms);
    // Whatever the job sent after its result would show up now.
    QCoreApplication::processEvents();
    return run;
}

}  // namespace

WorkerLog run_worker(FlashThread& worker, const std::string& file, int timeout_ms,
                     const OnProgress& on_progress)
{
    return record(worker, file, timeout_ms, on_progress);
}

WorkerLog run_worker(DumpThread& worker, const std::string& file, int timeout_ms,
                     const OnProgress& on_progress)
{
    return record(worker, file, timeout_ms, on_progress);
}
