// What console_input.cpp asks of the platform, in console_input_posix.cpp
// and console_input_win32.cpp.
#pragma once

// Reads what standard input has, up to n bytes; 0 at its end or on failure.
// Plain system calls: the C library's stream would keep a lock on stdin
// that the exit of the process waits for.
long read_input(char* buf, unsigned n);

// Throws away the input a terminal holds and nobody has read yet; false
// when standard input is no terminal.
bool flush_terminal_input();

// Whether c, read at the start of a line, ends the input (a Windows
// console gives Ctrl-Z so).
bool ends_input_at_line_start(char c);
