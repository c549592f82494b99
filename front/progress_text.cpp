/*
 * Builds the progress wording from translatable pieces: bar_text combines a phase's name, the
 * percentage and, when it is known, the time left as clock_text writes it.
 */
#include "front/progress_text.h"

#include <cstdio>

namespace engine {

Piece phase_name(Phase phase)
{
    switch (phase) {
    case Phase::reading:
        return KESTREL_TR("Progress", "Reading");
    case Phase::reading_again:
        return KESTREL_TR("Progress", "Reading again");
    case Phase::comparing:
        return KESTREL_TR("Progress", "Comparing");
    case Phase::erasing:
        return KESTREL_TR("Progress", "Erasing");
    case Phase::programming:
        return KESTREL_TR("Progress", "Programming");
    case Phase::verifying:
        break;
    }
    // Verifying leaves the switch and returns here, so the function returns a name for any value
    // it is given.
    return KESTREL_TR("Progress", "Verifying");
}

std::string clock_text(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    // Hours appear from 3600 seconds on: 3599 gives "59:59" and 3600 gives "1:00:00". The leading
    // number is not padded, the later ones take two digits.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

Line bar_text(Phase phase, int percent, std::optional<long long> seconds_left)
{
    if (!seconds_left)
        return KESTREL_TR("Progress", "%1 %2%").arg(phase_name(phase)).arg(number(percent));
    return KESTREL_TR("Progress", "%1 %2% - %3 left")
        .arg(phase_name(phase))
        .arg(number(percent))
        .arg(plain(clock_text(*seconds_left)));
}

}  // namespace engine
