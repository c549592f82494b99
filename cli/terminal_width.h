// How many columns the terminal that standard error shows on has, for the
// progress line: read again after the terminal was resized (SIGWINCH on
// Linux; on Windows the console's window is asked each time).
#pragma once

#include <cstddef>

// From now on a resize is noticed. Call once, before terminal_columns().
void watch_terminal_width();

// The columns of the terminal of standard error; 0 when it does not tell.
size_t terminal_columns();
