// What a test reads off the Qt window: its buttons' state and its bar's
// range, with the two states a job moves the window between.
#pragma once

#include "ui/main_window.h"
#include "ui_test_util.h"

#include <ostream>

namespace gui_state {

// Takes snapshots of the window's buttons and progress bar by value, so that a test compares a
// whole state in one expectation. The equality operators decide the match, and the stream
// operators let GoogleTest print both sides when it fails. A snapshot doesn't follow the window,
// so it has to be taken anew after a change.
struct Buttons {
    bool flash, info, dump, stop;
    bool operator==(const Buttons& o) const
    {
        return flash == o.flash && info == o.info && dump == o.dump && stop == o.stop;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Buttons& b)
{
    return os << "flash " << b.flash << " info " << b.info << " dump " << b.dump << " stop " << b.stop;
}
inline const Buttons idle{true, true, true, false};
inline const Buttons running{false, false, false, true};

inline Buttons buttons(const Gui& gui)
{
    return {gui.flash_button->isEnabled(), gui.info_button->isEnabled(), gui.dump_button->isEnabled(),
            gui.stop_button->isEnabled()};
}

struct Progress {
    int minimum, maximum, value;
    bool operator==(const Progress& o) const
    {
        return minimum == o.minimum && maximum == o.maximum && value == o.value;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Progress& p)
{
    return os << p.value << " in " << p.minimum << ".." << p.maximum;
}
// The range is 0..1 because Qt draws 0..0 as a busy indicator.
inline const Progress idle_progress{0, 1, 0};

inline Progress progress(const Gui& gui)
{
    return {gui.progress_bar->minimum(), gui.progress_bar->maximum(), gui.progress_bar->value()};
}

// The new window's own lines come first, so callers list only what was added since.
inline QStringList with_startup(const QStringList& more)
{
    return startup_lines() + more;
}

}  // namespace gui_state
