// What interrupt.cpp asks of the platform, in interrupt_posix.cpp and
// interrupt_win32.cpp; both call count_interrupt from their handler.
#pragma once

#include <cstddef>

// A monotonic clock in milliseconds, safe in a signal handler.
long long interrupt_clock_ms();

// Writes n bytes of text to standard error and ends the process at once
// with status 1, safe in a signal handler.
[[noreturn]] void write_and_end_at_once(const char* text, size_t n);

// Counts one interrupt; ends the process when it finds the program stuck.
void count_interrupt();

// Counts an event that only stops the job (a closing console), never
// judged stuck.
void count_stop_event();
