#include "workers/flash_thread.h"

#include "engine/flash_job.h"
#include "workers/local_path.h"
#include "workers/worker_sink.h"

FlashThread::FlashThread() : QThread(nullptr), cancel_flag(0) {}

FlashThread::~FlashThread() = default;

void FlashThread::canceled()
{
    cancel_flag.store(1, std::memory_order_relaxed);
}

void FlashThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);
    WorkerSink<FlashThread> sink(*this);
    emit error(engine::error_value(engine::flash_job({local_file_path(file_name)}, sink)));
}
