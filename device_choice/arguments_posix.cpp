// The command line's words elsewhere: argv, byte for byte.
#include "device_choice/arguments_platform.h"

void platform_words(int argc, char** argv, std::vector<std::string>* words)
{
    for (int i = 0; i < argc; ++i)
        words->emplace_back(argv[i]);
}
