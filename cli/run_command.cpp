#include "cli/run_command.h"

#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/plain_text.h"
#include "cli/progress_bar.h"
#include "cli/standard_output.h"
#include "jobs/dump_thread.h"
#include "jobs/flash_thread.h"
#include "jobs/info_report.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace {

constexpr int interrupt_poll_ms = 50;

void print_stderr_line(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// One log line, as the window's log would show it.
void print_log_line(const QString& line, ProgressBar* bar = nullptr)
{
    if (bar)
        bar->clear();
    for (const QString& text : plain_lines(line)) {
        const QByteArray bytes = text.toLocal8Bit() + '\n';
        write_stdout(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Scripts and terminals see each line when it happens.
    flush_stdout();
}

// The window's print_error: the result line and the separator.
void print_result(int err)
{
    if (err == 0)
        print_log_line(QCoreApplication::translate("Gui", ">Failure!"));
    else if (err == 1)
        print_log_line(QCoreApplication::translate("Gui", ">Success!"));
    print_log_line(QStringLiteral("<hr><br>"));
}

template <typename Worker>
int run_job(const QString& file, const std::string& path)
{
    // Pressed before the job started: the job would clear the request.
    if (interrupt_count() > 0) {
        print_stderr_line(cli_tr("Interrupted."));
        return 1;
    }

    Worker worker;
    worker.file_name = file;
    worker.file_path = path;
    ProgressBar bar(isatty(2) != 0);
    QEventLoop loop;
    int result = -1;

    QObject::connect(&worker, &Worker::show, &loop,
                     [&](const QString& line) { print_log_line(line, &bar); });
    QObject::connect(&worker, &Worker::set_progress, &loop,
                     [&](int ile, int max) { bar.set(ile, max); });
    QObject::connect(&worker, &Worker::error, &loop, [&](int err) {
        if (result != -1)
            return;
        result = err;
        bar.clear();
        print_result(err);
        loop.quit();
    });

    // Ctrl-C does what the Stop button does. Asked again on every tick,
    // since a request that reaches the worker before its run() clears the
    // flag would be forgotten.
    bool told = false;
    QTimer poll;
    poll.setInterval(interrupt_poll_ms);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (interrupt_count() == 0 || result != -1)
            return;
        worker.canceled();
        if (!told) {
            told = true;
            bar.clear();
            print_stderr_line(cli_tr("Stopping..."));
        }
    });
    poll.start();

    {
        InterruptsBlockedForNewThreads guard;
        worker.start(QThread::NormalPriority);
    }
    loop.exec();
    // run() ends right after its result; never leave while it is running.
    worker.wait();
    return result == 1 ? 0 : 1;
}

}  // namespace

int run_info()
{
    // The report runs here and cannot be stopped between its steps; Ctrl-C
    // is only recorded while it runs.
    const bool complete = info_report([](const QString& line) { print_log_line(line); });
    if (interrupt_count() > 0) {
        print_stderr_line(cli_tr("Interrupted."));
        return 1;
    }
    return complete ? 0 : 1;
}

int run_flash(const QString& file, const std::string& path)
{
    return run_job<FlashThread>(file, path);
}

int run_dump(const QString& file, const std::string& path)
{
    return run_job<DumpThread>(file, path);
}
