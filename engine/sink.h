// Where a job reports to: the front end's log, its progress bar and its
// Stop. The job calls it on the thread it runs on.
#pragma once

#include "engine/log_line.h"

namespace engine {

class Sink {
public:
    virtual ~Sink() = default;
    // One line for the log.
    virtual void show(const Line& line) = 0;
    // Progress ile of max, as the job counts it (ile may pass max).
    virtual void progress(int ile, int max) = 0;
    // Whether the user asked the job to stop; read between steps.
    virtual bool stop_requested() = 0;
};

}  // namespace engine
