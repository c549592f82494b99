/*
 * Caches the column count of standard error's terminal, so that terminal_columns() asks the system
 * only at first and after a SIGWINCH.
 */
#include "cli/terminal_width.h"

#include <atomic>
#include <csignal>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<bool> resized{true};
std::atomic<size_t> columns{0};

extern "C" void on_resize(int)
{
    resized.store(true, std::memory_order_relaxed);
}

}  // namespace

void watch_terminal_width()
{
    struct sigaction action = {};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    // A read of standard input (dump --each waits for Enter) goes on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    resized.store(true);
}

size_t terminal_columns()
{
    // The flag is lowered before asking, so a resize that lands during the ioctl raises it again
    // for the next call.
    if (resized.exchange(false, std::memory_order_relaxed)) {
        struct winsize size = {};
        columns.store(ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0);
    }
    return columns.load();
}
