#include "workers/dump_thread.h"

#include "engine/dump_job.h"
#include "workers/local_path.h"
#include "workers/worker_sink.h"

DumpThread::DumpThread() : QThread(nullptr), cancel_flag(0) {}

DumpThread::~DumpThread() = default;

void DumpThread::canceled()
{
    cancel_flag.store(1, std::memory_order_relaxed);
}

void DumpThread::run()
{
    cancel_flag.store(0, std::memory_order_relaxed);
    WorkerSink<DumpThread> sink(*this);
    engine::DumpRequest request;
    request.path = local_file_path(file_name);
    emit error(engine::error_value(engine::dump_job(request, sink)));
}
