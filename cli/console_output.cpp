#include "cli/console_output.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#include "host/win32/api.h"
#include "host/win32/text.h"
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// True when the handle is a console, which then took the text (*ok tells
// whether all of it); false when it is something else (a pipe, a file),
// which takes the bytes instead.
bool write_console(std::FILE* stream, DWORD which, const std::string& text, bool* ok)
{
    HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || h == nullptr || !GetConsoleMode(h, &mode))
        return false;
    // WriteConsoleW bypasses the C stream's buffer, so text still held there has to go out first
    // to keep its order.
    std::fflush(stream);
    *ok = true;
    if (text.empty())
        return true;
    const std::wstring wide = host::wide_text(text);
    DWORD written = 0;
    *ok = WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
          written == wide.size();
    return true;
}
#endif

bool write_to(std::FILE* stream, const std::string& text, int* error)
{
#ifdef _WIN32
    bool ok = false;
    if (write_console(stream, stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, text, &ok)) {
        if (!ok && error)
            *error = EIO;
        return ok;
    }
#endif
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    if (written && flushed)
        return true;
    if (error)
        *error = errno ? errno : EIO;
#ifdef _WIN32
    // The C library calls a pipe whose reader has gone "Invalid argument";
    // the system says which it is (ERROR_PIPE_NOT_CONNECTED under wine).
    const unsigned long system_error = _doserrno;
    if (error && (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
                  system_error == ERROR_PIPE_NOT_CONNECTED))
        *error = EPIPE;
#endif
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
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(2) != 0;
#endif
}
