// The Qt window running real jobs on the simulated adapter: the bar during a
// job, a worker used again, leaving and closing while a job runs, and a job
// refused for another holder of the adapter.
#include "host/fixed_volume_host.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/stop_jobs.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/upfw_thread.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main_window_state.h"

using namespace gui_state;

// adapter is ever touched.
class GuiJob : public ::testing::Test {
protected:
    SimEnv sim;
    TempDir dir;
    Gui gui;
    QStringList log = startup_lines();  // what the window's log should hold

    // A small image that starts with a cartridge header.
    QString rom(const char* name)
    {
        const std::string path = dir.file(name);
        std::vector<uint8_t> image(1024, 0x5A);
        std::memcpy(image.data(), " LICENSED BY SNK CORPORATION", 28);
        write_file(path, image);
        return QString::fromStdString(path);
    }

    // Runs slot, chooses path in its dialog and waits for the job's result.
    // Whatever the job says must reach the log, followed by its result line
    // and the separator, and the window must be idle again.
    template <class Worker>
    void run_job(void (Gui::*slot)(), Worker* worker, const QString& path)
    {
        QStringList lines;
        QList<int> results;
        auto on_line = QObject::connect(
            worker, &Worker::show, worker, [&](const QString& l) { lines << l; }, Qt::DirectConnection);
        auto on_result = QObject::connect(
            worker, &Worker::error, worker, [&](int e) { results << e; }, Qt::DirectConnection);
        QSignalSpy started(worker, &QThread::started);
        QSignalSpy finished(worker, &QThread::finished);

        ModalWatch watch;
        on_modal<QFileDialog>(
            [&](QFileDialog* d) {
                d->selectFile(path);
                QMetaObject::invokeMethod(d, "accept");
            },
            &watch);
        (gui.*slot)();
        ASSERT_TRUE(watch.found);
        EXPECT_EQ(worker->file_name, path);
        EXPECT_EQ(buttons(gui), running);  // until the result is served

        // The spies record on the worker's thread: look at them only once it has ended.
        const bool done = serve_until([&] { return worker->isFinished() && buttons(gui) == idle; }, 60000);
        worker->wait(10000);
        QCoreApplication::processEvents();
        QObject::disconnect(on_line);
        QObject::disconnect(on_result);
        ASSERT_TRUE(done);
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(finished.count(), 1);
        ASSERT_EQ(results.size(), 1);  // exactly one result per run
        ASSERT_TRUE(results[0] == 0 || results[0] == 1) << results[0];

        log << lines << (results[0] == 1 ? ">Success!" : ">Failure!") << "<hr><br>";
        EXPECT_EQ(log_html(gui.console), log_of(log));
        EXPECT_EQ(progress(gui), idle_progress);
        EXPECT_EQ(gui.progress_bar->format(), results[0] == 1 ? "Done" : "Failed");
    }
};

// While a job runs, the bar's text names the phase with the bar's
// percentage and, once a few steps have run, the time left; the next phase
// starts afresh; at the end, the bar tells how the job ended.
TEST_F(GuiJob, TheBarNamesThePhaseAndTheTimeLeft)
{
    // A cartridge with data on it: an erased one is no dump, read only once.
    std::vector<uint8_t> memory(0x400000);
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<uint8_t>(i * 13 + i / 1024);
    sim.adapter.load_memory(memory.data(), memory.size());
    sim.adapter.faults.latency_us = 300;  // about two seconds for the first read
    QStringList texts;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QString text = gui.progress_bar->text();
        if (texts.isEmpty() || texts.last() != text)
            texts << text;
        // Seen enough: the second read has begun.
        if (text.startsWith("Reading again") && gui.stop_button->isEnabled())
            gui.stop_button->click();
    });
    look.start();
    gui.dump_thread->file_name = QString::fromStdString(dir.file("copy.ngp"));
    gui.setEnabledButtons(false);
    gui.dump_thread->start(QThread::NormalPriority);
    ASSERT_TRUE(serve_until([&] { return gui.dump_thread->isFinished() && buttons(gui) == idle; }, 60000));
    look.stop();

    const auto first = [&](const char* pattern) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
        for (int i = 0; i < texts.size(); ++i)
            if (re.match(texts[i]).hasMatch())
                return i;
        return -1;
    };
    const int reading = first("Reading [0-9]+%");
    const int reading_left = first("Reading [0-9]+% - 0:0[0-9] left");
    const int again = first("Reading again [0-9]+%");
    EXPECT_GE(reading, 0) << texts.join('\n').toStdString();
    EXPECT_GT(reading_left, reading) << texts.join('\n').toStdString();
    EXPECT_GT(again, reading_left) << texts.join('\n').toStdString();
    EXPECT_EQ(gui.progress_bar->text(), "Failed");  // stopped
}

TEST_F(GuiJob, ASecondFlashReusesTheWorkerWithTheNewName)
{
    FlashThread* worker = gui.flash_thread;
    run_job(&Gui::flash, worker, rom("first.ngp"));
    run_job(&Gui::flash, worker, rom("second.ngc"));
    EXPECT_EQ(gui.flash_thread, worker);
    EXPECT_EQ(gui.flash_thread->file_name, QString::fromStdString(dir.file("second.ngc")));
}

TEST_F(GuiJob, DumpThenFlashOnTheirOwnWorkers)
{
    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    run_job(&Gui::flash, gui.flash_thread, rom("game.ngpc"));
    EXPECT_EQ(gui.dump_thread->file_name, QString::fromStdString(dir.file("copy.ngp")));
}

TEST_F(GuiJob, LeavingStopsTheRunningJobAndWaitsForIt)
{
    sim.adapter.faults.latency_us = 200;  // long enough to be caught running
    const std::string path = dir.file("big.ngp");
    write_file(path, std::vector<uint8_t>(0x100000, 0x33));
    QSignalSpy results(gui.flash_thread, &FlashThread::error);
    gui.flash_thread->file_name = QString::fromStdString(path);
    gui.flash_thread->start(QThread::NormalPriority);

    stop_jobs(gui);

    EXPECT_TRUE(gui.flash_thread->isFinished());
    EXPECT_FALSE(gui.dump_thread->isRunning());
    EXPECT_EQ(results.count(), 1);
    stop_jobs(gui);  // nothing running: returns at once
}

// Closing the window while a job runs: a question with No as its default
// and what stopping means; No keeps the job running to its end, Yes (or
// the desktop session ending, with no question) stops it and waits for it.
TEST_F(GuiJob, ClosingWhileAJobRunsAsksFirst)
{
    enum class Leave { no, yes, session_ends };
    struct Case {
        const char* name;
        bool flash;
        Leave leave;
    } cases[] = {
        {"Flash, No", true, Leave::no},
        {"Flash, Yes", true, Leave::yes},
        {"Flash, the session ends", true, Leave::session_ends},
        {"Dump, No", false, Leave::no},
        {"Dump, Yes", false, Leave::yes},
    };
    const QString flash_question = QStringLiteral(
        "A Flash is running. Stop it and quit?\nUnless it is still comparing, the cartridge is then only "
        "partly written and must be flashed again before use.");
    const QString dump_question =
        QStringLiteral("A Dump is running. Stop it and quit?\nThe image file is then not written.");
    std::vector<uint8_t> image(0x100000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    std::memcpy(image.data(), " LICENSED BY SNK CORPORATION", 28);
    const std::string rom_path = dir.file("big.ngp");
    write_file(rom_path, image);
    const std::string out = dir.file("copy.ngp");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.adapter.faults.latency_us = 0;
        std::vector<uint8_t> memory(0x400000);
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<uint8_t>(i * 13 + i / 1024);
        sim.adapter.load_memory(memory.data(), memory.size());
        std::remove(out.c_str());
        Gui window;
        window.show();
        QThread* worker = c.flash ? static_cast<QThread*>(window.flash_thread) : window.dump_thread;
        int progress_seen = 0;
        QList<int> results;
        QObject receiver;  // on this thread: what it collects is read race-free
        if (c.flash) {
            QObject::connect(window.flash_thread, &FlashThread::set_progress, &receiver,
                             [&] { ++progress_seen; });
            QObject::connect(window.flash_thread, &FlashThread::error, &receiver,
                             [&](int e) { results << e; });
            window.flash_thread->file_name = QString::fromStdString(rom_path);
        } else {
            QObject::connect(window.dump_thread, &DumpThread::set_progress, &receiver,
                             [&] { ++progress_seen; });
            QObject::connect(window.dump_thread, &DumpThread::error, &receiver, [&](int e) { results << e; });
            window.dump_thread->file_name = QString::fromStdString(out);
        }
        sim.adapter.faults.latency_us = 300;  // a job long enough to be caught running
        window.setEnabledButtons(false);
        worker->start();
        ASSERT_TRUE(serve_until([&] { return progress_seen > 0; }));

        ModalWatch watch;
        QString text;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        on_modal<QMessageBox>(
            [&](QMessageBox* box) {
                text = box->text();
                default_button = box->standardButton(box->defaultButton());
                box->button(c.leave == Leave::no ? QMessageBox::No : QMessageBox::Yes)->click();
            },
            &watch, c.leave == Leave::session_ends ? 300 : 5000);
        if (c.leave == Leave::session_ends)
            window.session_ending();
        const bool closed = window.close();
        QCoreApplication::processEvents();

        if (c.leave == Leave::session_ends) {
            EXPECT_FALSE(watch.found) << "no question while the session ends";
        } else {
            ASSERT_TRUE(watch.found);
            EXPECT_EQ(text, c.flash ? flash_question : dump_question);
            EXPECT_EQ(default_button, QMessageBox::No);
        }
        if (c.leave == Leave::no) {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(window.isVisible());
            // The job goes on to its end (no longer slowed down).
            sim.adapter.set_faults(sim::Faults{});
            ASSERT_TRUE(serve_until([&] { return !results.isEmpty(); }, 120000));
            worker->wait();
            EXPECT_EQ(results, QList<int>{1});
            if (c.flash) {
                EXPECT_EQ(sim.adapter.memory_copy(0, static_cast<uint32_t>(image.size())), image);
            } else {
                std::vector<uint8_t> dumped;
                ASSERT_TRUE(read_file(out, &dumped));
                EXPECT_TRUE(dumped == memory);
            }
        } else {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(worker->isFinished()) << "stopped and waited for before the window closed";
            serve_until([&] { return !results.isEmpty(); }, 1000);
            EXPECT_EQ(results, QList<int>{0});
            if (c.flash) {
                EXPECT_NE(sim.adapter.memory_copy(0, static_cast<uint32_t>(image.size())), image);
            } else {
                EXPECT_FALSE(file_exists(out));
                EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"big.ngp"});
            }
        }
    }
    sim.adapter.faults.latency_us = 0;
}

// with an flock on it, as a second process's claim would be.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~ForeignLock() { release(); }
    bool held() const { return held_; }
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

TEST_F(GuiJob, AJobRefusedForAnotherHolderEndsAsAFailureAndSendsNothing)
{
    std::string error;
    // A cartridge with a game on it: an erased one is no dump.
    std::vector<uint8_t> game(1024, 0x5A);
    std::memcpy(game.data(), " LICENSED BY SNK CORPORATION", 28);
    ASSERT_TRUE(write_file(dir.file("cart.bin"), game));
    ASSERT_TRUE(sim.adapter.attach_cart_file(dir.file("cart.bin"), &error)) << error;
    ForeignLock other(dir.file("cart.bin"));
    ASSERT_TRUE(other.held());
    // The lock is this process's, through a file of its own: /proc/locks names it.
    const QString in_use =
        QStringLiteral("The adapter is in use by another Kestrel job (process %1).").arg(getpid());

    gui.status();
    log << in_use << QStringLiteral("<hr><br>");  // the report stopped short, ended by the window
    EXPECT_EQ(log_html(gui.console), log_of(log));
    EXPECT_EQ(buttons(gui), idle);

    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    run_job(&Gui::flash, gui.flash_thread, rom("game.ngp"));
    const QStringList refused = {in_use, ">Failure!", "<hr><br>"};
    EXPECT_EQ(log.mid(log.size() - 6), refused + refused);
    EXPECT_EQ(sim.adapter.counters().command_writes, 0);
    EXPECT_FALSE(file_exists(dir.file("copy.ngp")));

    // Once the other has let go, the next job runs.
    other.release();
    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    EXPECT_EQ(log[log.size() - 2], ">Success!");
    EXPECT_TRUE(file_exists(dir.file("copy.ngp")));
}
