#include "jobs/dump_thread.h"

void DumpThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);
    emit error(0);
}
