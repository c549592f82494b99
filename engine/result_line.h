// How a front end closes a job in its log: the result line and the
// separator, as the desktop programs have always shown them.
#pragma once

#include "text/log_line.h"

namespace engine {

// ">Success!" for 1, ">Failure!" for 0 (context "Gui"); an empty line (none
// to show) for any other value.
Line job_result_line(int err);

// The separator that closes every job result and every complete report.
Piece separator();

}  // namespace engine
