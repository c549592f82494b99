#include "ui/stop_jobs.h"

#include "ui/gui.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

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
    stop_and_wait(gui.flash_thread);
    stop_and_wait(gui.dump_thread);
}
