/*
 * Owns writable copies of the platform's words, or of main's argv when it yields none.
 */
#include "device_choice/arguments.h"

#include "device_choice/arguments_platform.h"

Arguments::Arguments(int argc_in, char** argv_in)
{
    platform_words(argc_in, argv_in, &words_);
    if (words_.empty())
        for (int i = 0; i < argc_in; ++i)
            words_.emplace_back(argv_in[i]);
    // words_ must not grow from here on, as reallocation could leave these pointers dangling.
    for (std::string& w : words_)
        pointers_.push_back(&w[0]);
    pointers_.push_back(nullptr);
    argc = static_cast<int>(words_.size());
}
