#include "ui/stop_jobs.h"

#include "ui/gui.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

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
    const QString text = gui.flash_thread->isRunning()
                             ? QCoreApplication::translate(
                                   "Gui",
                                   "A Flash is running. Stopped now, it leaves the cartridge holding a "
                                   "partly written image that must be flashed again before use.\nStop "
                                   "the Flash and quit?")
                             : QCoreApplication::translate(
                                   "Gui",
                                   "A Dump is running. Stopped now, it writes no file.\nStop the Dump and "
                                   "quit?");
    return QMessageBox::question(&gui, QCoreApplication::translate("Gui", "Quit"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
