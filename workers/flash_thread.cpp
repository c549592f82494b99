/*
 * Converts file_name once the run has begun and hands it to the flash job.
 */
#include "workers/flash_thread.h"

#include "engine/flash_job.h"
#include "workers/local_path.h"

void FlashThread::canceled()
{
    request_stop();
}

void FlashThread::run()
{
    run_job([this](engine::Sink& sink) { return engine::flash_job({local_file_path(file_name)}, sink); });
}
