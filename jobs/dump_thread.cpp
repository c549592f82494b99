#include "jobs/dump_thread.h"

DumpThread::DumpThread() : QThread(nullptr), cancel_flag(0) {}

DumpThread::~DumpThread() = default;

void DumpThread::canceled()
{
    cancel_flag.store(1, std::memory_order_relaxed);
}

// run(), the job itself, is in dump_job.cpp.
