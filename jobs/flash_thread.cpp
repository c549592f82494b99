#include "jobs/flash_thread.h"

FlashThread::FlashThread() : QThread(nullptr), cancel_flag(0) {}

FlashThread::~FlashThread() = default;

void FlashThread::canceled()
{
    cancel_flag.store(1, std::memory_order_relaxed);
}

void FlashThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);
    emit error(0);
}
