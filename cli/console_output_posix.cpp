// The terminal on Linux takes bytes like any stream.
#include "cli/console_output.h"
#include "cli/console_output_platform.h"

#include <unistd.h>
#include <clocale>

bool write_console(std::FILE*, const std::string&, bool*)
{
    return false;
}

void clear_system_error() {}

int write_error(int err)
{
    return err;
}

bool descriptor_is_terminal(int fd)
{
    return isatty(fd) != 0;
}

void use_users_locale()
{
    std::setlocale(LC_ALL, "");
}
