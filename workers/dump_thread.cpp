/*
 * Builds the dump request on the worker thread, so file_name must be set before the thread starts.
 */
#include "workers/dump_thread.h"

#include "engine/dump_job.h"
#include "workers/local_path.h"

void DumpThread::canceled()
{
    request_stop();
}

void DumpThread::run()
{
    run_job([this](engine::Sink& sink) {
        engine::DumpRequest request;
        request.path = local_file_path(file_name);
        return engine::dump_job(request, sink);
    });
}
