// What console_output.cpp asks of the platform, in console_output_posix.cpp
// and console_output_win32.cpp.
#pragma once

#include <cstdio>
#include <string>

// True when stream is a console, which then took the text (*ok tells
// whether all of it); false when it is something else (a pipe, a file, any
// stream on Linux), which takes the bytes instead.
bool write_console(std::FILE* stream, const std::string& text, bool* ok);

// Whether the descriptor is a terminal (a console).
bool descriptor_is_terminal(int fd);
