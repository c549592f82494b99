// What console_input.cpp asks of the platform, in console_input_posix.cpp
// and console_input_win32.cpp.
#pragma once

#include "text/log_line.h"

// Reads what standard input has, up to n bytes; 0 at its end (on a
// terminal: Ctrl-D at the start of a line, after which it may be read on),
// -1 on failure. Plain system calls: the C library's stream would keep a
// lock on stdin that the exit of the process waits for.
long read_input(char* buf, unsigned n);

// Whether standard input is a terminal (a console on Windows).
bool input_is_terminal();

// Throws away the input a terminal holds and nobody has read yet; false
// when standard input is no terminal.
bool flush_terminal_input();

// The question before the next cartridge of dump --each, with the keys
// that end the input on this platform.
engine::Piece next_cartridge_prompt();

// Whether c, read at the start of a line, ends the input (a Windows
// console gives Ctrl-Z so).
bool ends_input_at_line_start(char c);
