// The window program's own command line, read once QApplication has taken
// Qt's options out of argv: --device DIR, --simulate[=CART], --verbose,
// --help, --help-all and --version.
#pragma once

#include <cstdio>

// -1 when the window is to start, the chosen adapter host then installed.
// Otherwise the exit status: --help, --help-all and --version print their
// text on standard output and end the process with status 0 (Qt's command
// line parser does that); options that cannot be used give 2, with the
// reason on err and in a message box, since a program started from the
// desktop's menu has no terminal to show it.
// Where Qt shows nothing (its "minimal" platform), err alone carries it.
int read_window_options(int& argc, char** argv, std::FILE* err);

// Whether the arguments ask for --help, --help-all or --version, which need
// no display: main then starts Qt on its "minimal" platform, so that they
// work where no display can be opened (a terminal without one, a script).
bool asks_only_for_text(int argc, char** argv);

// Whether the window can have a display: always on Windows and macOS;
// elsewhere when a platform or an X display is chosen (QT_QPA_PLATFORM,
// -platform, -display) or a session's display is there (DISPLAY,
// WAYLAND_DISPLAY, a Wayland session). Without one, Qt's usual platforms
// abort the process; main starts Qt on "minimal" instead, so that the
// options are still read and a usage error is told on err with status 2.
bool display_available(int argc, char** argv);

// The window cannot be shown without a display: says so on err and gives
// the exit status, 1.
int no_display(std::FILE* err);
