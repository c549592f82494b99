// The window program's own command line: --device DIR (a drive such as E:
// or a folder), --simulate[=CART], --help and --version. A program started
// from the Start menu or Explorer has no console, so what it has to say
// goes to a message box.
#pragma once

namespace win {

// -1 when the window is to start, the chosen adapter host then installed.
// Otherwise the exit status, after a message box: 0 for --help and
// --version, 2 for options that cannot be used (an unknown one, a missing
// DIR, a CART that cannot be created). argv holds UTF-8 words.
int read_window_options(int argc, char** argv);

}  // namespace win
