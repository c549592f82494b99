#include "cli/console_input.h"

#include "cli/interrupt.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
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

// Reads what standard input has, up to n bytes; 0 at its end (on a
// terminal: Ctrl-D at the start of a line, after which it may be read on),
// -1 on failure. Plain system calls: the C library's stream would keep a
// lock on stdin that the exit of the process waits for.
long read_input(char* buf, unsigned n)
{
#ifdef _WIN32
    DWORD got = 0;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        return -1;
    if (!ReadFile(in, buf, n, &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<long>(got);
#else
    for (;;) {
        const ssize_t got = read(0, buf, n);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -1;
    }
#endif
}

// Whether standard input is a terminal (a console on Windows).
bool input_is_terminal()
{
#ifdef _WIN32
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return in != nullptr && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode);
#else
    return isatty(0) == 1;
#endif
}

// Whether a line typed at the prompt asks to finish: "q" or "quit", in any
// case, with blanks around it.
bool says_quit(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return false;
    std::string word = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    for (char& ch : word)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return word == "q" || word == "quit";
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
    // What was read and not yet taken, in order: a line's text, or an end
    // of input typed on a terminal (which the terminal may be read after).
    struct Entry {
        bool end = false;
        std::string text;
    };
    std::deque<Entry> entries;
    std::string partial;  // the line being read
    bool ended = false;   // no more input for good
    bool started = false;
    const bool terminal = input_is_terminal();

    void read_lines()
    {
        char buf[256];
        for (;;) {
            const long got = read_input(buf, sizeof buf);
            std::unique_lock<std::mutex> hold(lock);
            bool end = got <= 0;
            for (long i = 0; i < got && !end; ++i) {
#ifdef _WIN32
                // A console gives Ctrl-Z at the start of a line as a character.
                if (partial.empty() && buf[i] == 0x1A) {
                    end = true;
                    break;
                }
#endif
                if (buf[i] == '\n') {
                    entries.push_back({false, partial});
                    partial.clear();
                } else {
                    partial += buf[i];
                }
            }
            // On a terminal the end of input is a key like any other: one
            // typed while a job runs is forgotten with the rest.
            const bool for_good = end && (got < 0 || !terminal);
            if (end && !for_good)
                entries.push_back({true, std::string()});
            if (for_good)
                ended = true;
            changed.notify_all();
            if (for_good)
                return;
            // One end at a time: a terminal that hung up reads as ended
            // over and over, and is read again only once that end is taken
            // or forgotten.
            if (end)
                changed.wait(hold, [this] { return !end_waiting(); });
        }
    }

    bool end_waiting() const
    {
        for (const Entry& e : entries)
            if (e.end)
                return true;
        return false;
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
        if (!shared_->entries.empty()) {
            const Shared::Entry entry = shared_->entries.front();
            shared_->entries.pop_front();
            shared_->changed.notify_all();
            return !entry.end && !says_quit(entry.text);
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
    shared_->entries.clear();
    shared_->partial.clear();
    shared_->changed.notify_all();
}
