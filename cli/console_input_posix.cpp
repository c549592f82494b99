// Standard input on Linux: read(2), and tcflush for a terminal.
#include "cli/console_input_platform.h"

#include <termios.h>
#include <unistd.h>
#include <cerrno>

long read_input(char* buf, unsigned n)
{
    for (;;) {
        const ssize_t got = read(0, buf, n);
        if (got >= 0)
            return static_cast<long>(got);
        // A signal handled during the read is no failure; without the retry it would end the input
        // for good.
        if (errno != EINTR)
            return -1;
    }
}

bool input_is_terminal()
{
    return isatty(0) == 1;
}

bool flush_terminal_input()
{
    // Lines from a pipe or file must stay, and false tells the caller to keep its own too.
    if (!isatty(0))
        return false;
    tcflush(0, TCIFLUSH);
    return true;
}

bool ends_input_at_line_start(char)
{
    // A terminal here reports Ctrl-D as a read of 0 bytes, not as a character.
    return false;
}

engine::Piece next_cartridge_prompt()
{
    return KESTREL_TR("Cli", "Insert the next cartridge and press Enter (Ctrl-D to finish).");
}
