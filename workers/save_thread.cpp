#include "workers/save_thread.h"

#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "workers/local_path.h"

void SaveThread::canceled()
{
    request_stop();
}

void SaveThread::run()
{
    run_job([this](engine::Sink& sink) {
        const std::string path = local_file_path(file_name);
        if (restore)
            return engine::save_restore_job({path, "", force}, sink);
        return engine::save_backup_job({path, false, ""}, sink);
    });
}
