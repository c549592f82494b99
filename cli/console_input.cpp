#include "cli/console_input.h"

#include "cli/console_input_platform.h"
#include "cli/interrupt.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr auto interrupt_poll = std::chrono::milliseconds(50);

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
                if (partial.empty() && ends_input_at_line_start(buf[i])) {
                    end = true;
                    break;
                }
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
