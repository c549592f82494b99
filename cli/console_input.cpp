#include "cli/console_input.h"

#include "cli/interrupt.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include "host/win32/api.h"
#else
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {

constexpr auto interrupt_poll = std::chrono::milliseconds(50);

// Reads what standard input has, up to n bytes; 0 at its end or on failure.
// Plain system calls: the C library's stream would keep a lock on stdin
// that the exit of the process waits for.
long read_input(char* buf, unsigned n)
{
#ifdef _WIN32
    DWORD got = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !ReadFile(in, buf, n, &got, nullptr))
        return 0;
    return static_cast<long>(got);
#else
    for (;;) {
        const ssize_t got = read(0, buf, n);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return 0;
    }
#endif
}

// Throws away the input a terminal holds and nobody has read yet; false
// when standard input is no terminal.
bool flush_terminal_input()
{
#ifdef _WIN32
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode))
        return false;
    FlushConsoleInputBuffer(in);
    return true;
#else
    if (!isatty(0))
        return false;
    tcflush(0, TCIFLUSH);
    return true;
#endif
}

}  // namespace

// The reader thread's findings. It may outlive the object that started it
// (it stays blocked in a read until the process ends), so it keeps this
// alive with its own reference.
struct InputLines::Shared {
    std::mutex lock;
    std::condition_variable changed;
    long lines = 0;  // complete lines read and not yet taken
    bool ended = false;
    bool started = false;

    void read_lines()
    {
        bool line_start = true;
        char buf[256];
        for (;;) {
            const long got = read_input(buf, sizeof buf);
            std::lock_guard<std::mutex> hold(lock);
            bool end = got <= 0;
            for (long i = 0; i < got && !end; ++i) {
#ifdef _WIN32
                // A console gives Ctrl-Z at the start of a line as a character.
                if (line_start && buf[i] == 0x1A) {
                    end = true;
                    break;
                }
#endif
                line_start = buf[i] == '\n';
                if (line_start)
                    ++lines;
            }
            if (end)
                ended = true;
            changed.notify_all();
            if (end)
                return;
        }
    }
};

InputLines::InputLines() : shared_(std::make_shared<Shared>()) {}

InputLines::~InputLines() = default;

bool InputLines::next()
{
    std::unique_lock<std::mutex> hold(shared_->lock);
    if (!shared_->started) {
        shared_->started = true;
        InterruptsBlockedForNewThreads guard;
        std::thread([shared = shared_] { shared->read_lines(); }).detach();
    }
    for (;;) {
        if (interrupt_count() > 0)
            return false;
        if (shared_->lines > 0) {
            --shared_->lines;
            return true;
        }
        if (shared_->ended)
            return false;
        shared_->changed.wait_for(hold, interrupt_poll);
    }
}

void InputLines::discard_typed_ahead()
{
    if (!flush_terminal_input())
        return;
    // What the reader thread took from the terminal before the flush.
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->lines = 0;
}
