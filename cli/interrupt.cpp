#include "cli/interrupt.h"

#include "cli/interrupt_platform.h"
#include "cli/stuck_watch.h"
#include "host/host.h"
#include "host/temp_file_note.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

// An interrupt that finds no file operation come back since the previous
// one (a second or more before) finds the program stuck in a call into a
// volume that does not answer: it ends the process at once rather than
// never, its temporary files removed first.
StuckWatch stuck_watch;

// The line said on the way out, made before any interrupt can come.
char stuck_text[512] = "kestrel-cli: stopped at once.\n";
std::atomic<size_t> stuck_length{std::strlen(stuck_text)};

}  // namespace

void count_interrupt()
{
    interrupts.fetch_add(1, std::memory_order_relaxed);
    if (!stuck_watch.interrupt(interrupt_clock_ms(), host::activity_count()))
        return;
    host::remove_noted_temp_files();
    write_and_end_at_once(stuck_text, stuck_length.load());
}

void count_stop_event()
{
    interrupts.fetch_add(1, std::memory_order_relaxed);
}

void set_stuck_line(const std::string& line)
{
    const std::string text = line + "\n";
    const size_t n = text.size() < sizeof stuck_text ? text.size() : sizeof stuck_text - 1;
    stuck_length.store(0);
    std::memcpy(stuck_text, text.data(), n);
    stuck_length.store(n);
}

int interrupt_count()
{
    return interrupts.load(std::memory_order_relaxed);
}
