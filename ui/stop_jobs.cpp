#include "ui/stop_jobs.h"

#include "front/window_flow.h"
#include "ui/main_window.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/qt_line.h"
#include "workers/save_thread.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// A job checks its flag between steps: one step of a working adapter is a
// fraction of a second, so this long without an end is a call that does
// not come back.
int quit_now_after_ms = 5000;

void end_process_now()
{
    std::fflush(nullptr);
    std::_Exit(1);
}

std::function<void()>& quit_action()
{
    static std::function<void()> quit = end_process_now;
    return quit;
}

// The question of Quit now, shown without a loop of its own, so that the
// wait notices the job's end while it is open.
QMessageBox* quit_now_box(Gui& gui)
{
    const engine::Question q = gui.flow().stuck_question();
    auto* box =
        new QMessageBox(QMessageBox::Warning, qt_text(q.title), qt_text(q.text), QMessageBox::NoButton, &gui);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* quit = box->addButton(qt_text(q.first), QMessageBox::DestructiveRole);
    QPushButton* wait = box->addButton(qt_text(q.second), QMessageBox::RejectRole);
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    QObject::connect(quit, &QPushButton::clicked, box, [&gui] {
        if (gui.flow().quit_now())
            quit_action()();
    });
    // The job is no longer a step from its end: the question is what waits now.
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
    box->open();
    return box;
}

// The wait in progress: a second close asks no more than Quit now.
QPointer<QMessageBox>* waiting_box = nullptr;

}  // namespace

void set_quit_now(int after_ms, std::function<void()> quit)
{
    quit_now_after_ms = after_ms;
    quit_action() = quit ? std::move(quit) : std::function<void()>(end_process_now);
}

void stop_jobs(Gui& gui)
{
    if (!job_running(gui))
        return;
    note_running_job(gui);
    // The wait lasts one step of the job: the window shows that it is busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    QTimer again;
    again.setInterval(50);
    QObject::connect(&again, &QTimer::timeout, &loop, [&] {
        if (job_running(gui))
            request_stop(gui);
        else
            loop.quit();
    });
    QPointer<QMessageBox> box;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, &loop, [&] {
        if (job_running(gui) && !box)
            box = quit_now_box(gui);
    });
    request_stop(gui);
    again.start();
    stuck.start(quit_now_after_ms);
    QPointer<QMessageBox>* outer = waiting_box;
    waiting_box = &box;
    loop.exec();
    waiting_box = outer;
    if (box)
        box->close();
    QApplication::restoreOverrideCursor();
    // Both have ended: this only joins them.
    gui.flash_thread->wait();
    gui.dump_thread->wait();
    gui.save_thread->wait();
}

// The request is repeated while stop_jobs waits because a job that has only
// just started clears its flag first.
void request_stop(Gui& gui)
{
    if (gui.flash_thread->isRunning())
        gui.flash_thread->canceled();
    if (gui.dump_thread->isRunning())
        gui.dump_thread->canceled();
    if (gui.save_thread->isRunning())
        gui.save_thread->canceled();
}

void note_running_job(Gui& gui)
{
    if (gui.flash_thread->isRunning())
        gui.flow().job_started(engine::JobKind::flash);
    else if (gui.dump_thread->isRunning())
        gui.flow().job_started(engine::JobKind::dump);
    else if (gui.save_thread->isRunning())
        gui.flow().job_started(gui.save_thread->restore ? engine::JobKind::save_restore
                                                        : engine::JobKind::save_backup);
}

bool job_running(const Gui& gui)
{
    return gui.flash_thread->isRunning() || gui.dump_thread->isRunning() || gui.save_thread->isRunning();
}

void offer_quit_now(Gui& gui)
{
    if (!waiting_box)
        return;
    if (!*waiting_box)
        *waiting_box = quit_now_box(gui);
    else
        (*waiting_box)->raise();
}
