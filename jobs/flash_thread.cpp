#include "jobs/flash_thread.h"

FlashThread::FlashThread() : QThread(nullptr), cancel_flag(0) {}

FlashThread::~FlashThread() = default;

void FlashThread::canceled()
{
    cancel_flag.store(1, std::memory_order_relaxed);
}

// run(), the job itself, is in flash_job.cpp.
