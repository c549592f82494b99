// A Windows console takes UTF-16 through WriteConsoleW, whatever its code
// page; anything else takes the bytes.
#include "cli/console_output.h"
#include "cli/console_output_platform.h"

#include "host/win32/api.h"
#include "host/win32/text.h"

#include <io.h>
#include <stdlib.h>
#include <cerrno>

bool write_console(std::FILE* stream, const std::string& text, bool* ok)
{
    HANDLE h = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || h == nullptr || !GetConsoleMode(h, &mode))
        return false;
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

void clear_system_error()
{
    _doserrno = 0;
}

int write_error(int err)
{
    // ERROR_PIPE_NOT_CONNECTED under wine.
    const unsigned long system_error = _doserrno;
    if (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
        system_error == ERROR_PIPE_NOT_CONNECTED)
        return EPIPE;
    return err;
}

bool descriptor_is_terminal(int fd)
{
    return _isatty(fd) != 0;
}

// Windows says its reasons through FormatMessage in the user's language
// already; the C library's locale stays the one the text conversions
// were written for.
void use_users_locale() {}
