#include "ui/stop_jobs.h"

#include "front/window_questions.h"
#include "front/window_texts.h"
#include "ui/gui.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/qt_line.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The request is repeated because a job that has only just started clears
// its flag first; a job checks the flag between steps, so the wait ends
// after the command in progress.
template <class Worker>
void stop_and_wait(Worker* worker)
{
    while (worker->isRunning()) {
        worker->canceled();
        worker->wait(50);
    }
}

}  // namespace

void stop_jobs(Gui& gui)
{
    if (!job_running(gui))
        return;
    // The wait lasts one step of the job: the window shows that it is busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    stop_and_wait(gui.flash_thread);
    stop_and_wait(gui.dump_thread);
    QApplication::restoreOverrideCursor();
}

bool job_running(const Gui& gui)
{
    return gui.flash_thread->isRunning() || gui.dump_thread->isRunning();
}

bool confirm_stop_and_quit(Gui& gui)
{
    const bool flash = gui.flash_thread->isRunning();
    const engine::Line question =
        engine::close_question(flash ? engine::StoppableJob::flash : engine::StoppableJob::dump);
    const engine::Piece title =
        engine::window_text(flash ? engine::WindowText::flash_button : engine::WindowText::dump_button);
    return QMessageBox::question(&gui, qt_text(title), qt_text(question), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
