// Standard input on Windows: ReadFile, and the console's input buffer.
#include "cli/console_input_platform.h"

#include "host/win32/api.h"

long read_input(char* buf, unsigned n)
{
    DWORD got = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        return -1;
    if (!ReadFile(in, buf, n, &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<long>(got);
}

bool input_is_terminal()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return in != nullptr && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode);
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

engine::Piece next_cartridge_prompt()
{
    // A Windows console ends its input with Ctrl-Z and Enter.
    return KESTREL_TR("Cli", "Insert the next cartridge and press Enter (Ctrl-Z and Enter to finish).");
}
