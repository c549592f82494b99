// What arguments.cpp asks of the platform, in arguments_posix.cpp and
// arguments_win32.cpp.
#pragma once

#include <string>
#include <vector>

// The words of the program's command line, its name first; argc and argv
// are main's.
void platform_words(int argc, char** argv, std::vector<std::string>* words);
