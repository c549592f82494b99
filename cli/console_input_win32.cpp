// Standard input on Windows: ReadFile, and the console's input buffer.
#include "cli/console_input_platform.h"

#include "host/win32/api.h"

long read_input(char* buf, unsigned n)
{
    DWORD got = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !ReadFile(in, buf, n, &got, nullptr))
        return 0;
    return static_cast<long>(got);
}

bool flush_terminal_input()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode))
        return false;
    FlushConsoleInputBuffer(in);
    return true;
}

bool ends_input_at_line_start(char c)
{
    // A console gives Ctrl-Z at the start of a line as a character.
    return c == 0x1A;
}
