// Reading cartridge memory through the window file. The adapter may hand
// back the previous read's bytes for the first read of the window at or
// above the second chip that follows a read below it; it gives no sign of
// having done so. The rule against it lives here, once: such a read is made
// twice and the second one kept. Every job reads the window through
// read_cart_memory; read_cart_window is the plain operation underneath.
#pragma once

#include <cstdint>

// The second chip of a two-chip cartridge answers from here on.
constexpr uint32_t second_chip_start = 0x200000;

// count bytes of cartridge memory from offset into buf. A read that
// straddles second_chip_start is split there; a read at or above it that
// does not follow one there is repeated, and only a repeat that follows a
// full first read is kept. Returns the bytes read: fewer than count when a
// read delivered less (nothing of a piece whose first read fell short).
int read_cart_memory(uint8_t* buf, uint32_t count, uint32_t offset);

// Where the last read of the window was, for read_cart_memory: every read of
// the window reports here (read_cart_window does), and a newly found adapter
// forgets it (find_device does), since another program may have read since.
void note_window_read(uint32_t offset, int delivered);
void forget_window_position();

// For tests only, never set by the program: true drops the repeated read, so
// that a test can show what the rule guards against.
extern bool test_only_skip_second_chip_repeat;
