#include "cli/terminal_width.h"

#include "host/win32/api.h"

void watch_terminal_width() {}

size_t terminal_columns()
{
    // Cheap enough to ask at each redraw: a console sends no resize signal.
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    return width > 0 ? static_cast<size_t>(width) : 0;
}
