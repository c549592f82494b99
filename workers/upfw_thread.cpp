#include "workers/upfw_thread.h"

// Reports at once, without touching the adapter.
void UpFWThread::run()
{
    emit set_progress(100, 100);
    emit error(1);
}

void UpFWThread::canceled()
{
    emit show(tr("Do not cancel update, It's dangerous."));
}
