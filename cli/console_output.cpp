#include "cli/console_output.h"

#include "cli/console_output_platform.h"

#include <cerrno>
#include <cstdio>

namespace {

bool write_to(std::FILE* stream, const std::string& text, int* error)
{
    bool ok = false;
    if (write_console(stream, text, &ok)) {
        if (!ok && error)
            *error = EIO;
        return ok;
    }
    errno = 0;
    clear_system_error();
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    if (written && flushed)
        return true;
    if (error)
        *error = write_error(errno ? errno : EIO);
    return false;
}

bool stdout_closed = false;

}  // namespace

void stdout_was_closed()
{
    stdout_closed = true;
}

bool write_stdout(const std::string& text, int* error)
{
    if (stdout_closed) {
        if (error)
            *error = EBADF;
        return false;
    }
    return write_to(stdout, text, error);
}

void write_stderr(const std::string& text)
{
    write_to(stderr, text, nullptr);
}

bool stderr_is_terminal()
{
    return descriptor_is_terminal(2);
}
