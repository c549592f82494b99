// The words for a job's progress that every front end shows the same way
// (context "Progress"): the phases' names, durations, and the window's bar
// text.
#pragma once

#include "engine/sink.h"
#include "text/log_line.h"

#include <optional>
#include <string>

namespace engine {

// "Reading", "Erasing", ...
Piece phase_name(Phase phase);

// Whole seconds as a clock shows them: "0:36", "12:05", "1:02:03".
std::string clock_text(long long seconds);

// The window's bar text: "Programming 42% - 0:36 left", or "Programming 42%"
// while the time left is not known.
Line bar_text(Phase phase, int percent, std::optional<long long> seconds_left);

}  // namespace engine
