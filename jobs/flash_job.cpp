#include "jobs/flash_thread.h"

void FlashThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);
    emit error(0);
}
