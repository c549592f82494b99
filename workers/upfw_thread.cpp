#include "workers/upfw_thread.h"

UpFWThread::UpFWThread() : QThread(nullptr), cancel_flag(0) {}

UpFWThread::~UpFWThread() = default;

// Never started by the window; a firmware update has no procedure here.
void UpFWThread::run()
{
    emit set_progress(100, 100);
    emit error(1);
}

void UpFWThread::canceled()
{
    emit show(tr("Do not cancel update, It's dangerous."));
}
