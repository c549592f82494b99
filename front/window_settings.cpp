/*
 * Defines the names shared by both windows and matches one argument against fixed words.
 */
#include "front/window_settings.h"

#include <cstring>
#include <initializer_list>

namespace engine {

const char settings_organization[] = "Dummy Project";
const char settings_application[] = "Dummy name";
const char dialog_folders_group[] = "folders";
const char windows_help_word[] = "/?";

namespace {

bool is_one_of(const char* arg, std::initializer_list<const char*> words)
{
    // strcmp wants the whole word in the same case, so "--HELP" or "--help=x" does not match, and
    // arg must not be null.
    for (const char* word : words)
        if (std::strcmp(arg, word) == 0)
            return true;
    return false;
}

}  // namespace

bool is_help_word(const char* arg)
{
    return is_one_of(arg, {"-h", "-?", "--help", "--help-all"});
}

bool is_version_word(const char* arg)
{
    return is_one_of(arg, {"-v", "--version"});
}

}  // namespace engine
