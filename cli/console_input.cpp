#include "cli/console_input.h"

#include "cli/console_input_platform.h"
#include "cli/interrupt.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr auto interrupt_poll = std::chrono::milliseconds(50);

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
                if (line_start && ends_input_at_line_start(buf[i])) {
                    end = true;
                    break;
                }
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
