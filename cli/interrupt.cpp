#include "cli/interrupt.h"

#include "cli/interrupt_platform.h"
#include "host/host.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

// A second interrupt this long after the first, with no file operation come
// back in between, finds the program stuck (a call into a volume that does
// not answer): it ends the process at once rather than never.
constexpr long long stuck_after_ms = 1000;
std::atomic<long long> first_interrupt_ms{0};
std::atomic<unsigned long> activity_at_first{0};
static_assert(std::atomic<long long>::is_always_lock_free, "the signal handler needs lock-free times");

// The line said on the way out, made before any interrupt can come.
char stuck_text[512] = "kestrel-cli: stopped at once.\n";
std::atomic<size_t> stuck_length{std::strlen(stuck_text)};

}  // namespace

void count_interrupt()
{
    const int n = interrupts.fetch_add(1, std::memory_order_relaxed) + 1;
    const long long now = interrupt_clock_ms();
    if (n == 1) {
        activity_at_first.store(host::activity_count(), std::memory_order_relaxed);
        first_interrupt_ms.store(now, std::memory_order_relaxed);
        return;
    }
    const long long first = first_interrupt_ms.load(std::memory_order_relaxed);
    if (first == 0 || now - first < stuck_after_ms ||
        host::activity_count() != activity_at_first.load(std::memory_order_relaxed))
        return;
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
