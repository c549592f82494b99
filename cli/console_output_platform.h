// What console_output.cpp asks of the platform, in console_output_posix.cpp
// and console_output_win32.cpp.
#pragma once

#include <cstdio>
#include <string>

// True when stream is a console, which then took the text (*ok tells
// whether all of it); false when it is something else (a pipe, a file, any
// stream on Linux), which takes the bytes instead.
bool write_console(std::FILE* stream, const std::string& text, bool* ok);

// Clears what the system said of the last call (Windows' _doserrno), before
// a write through the C library.
void clear_system_error();

// The error a failed write through the C library means: err, or EPIPE
// where the system says the reader of a pipe has gone (the C library on
// Windows calls that "Invalid argument").
int write_error(int err);

// Whether the descriptor is a terminal (a console).
bool descriptor_is_terminal(int fd);
