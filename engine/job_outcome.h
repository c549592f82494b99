// How a Dump, Flash or verify job ended. The Qt window's error(int) carries it
// as 1 or 0, the command line as its exit status.
#pragma once

namespace engine {

enum class JobOutcome {
    succeeded,
    failed,  // also when stopped: the job did not do what was asked
};

// The value of the workers' error(int): 1 succeeded, 0 failed.
constexpr int error_value(JobOutcome outcome)
{
    return outcome == JobOutcome::succeeded ? 1 : 0;
}

}  // namespace engine
