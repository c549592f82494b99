// Recognising a rewritable flash cartridge by its chip identification.
#pragma once

#include <cstdint>

constexpr int id_window_size = 1024;

// The Flash job's probe: reset and autoselect in one write, the window read
// into scratch_buffer, reset as three single writes. Accepts manufacturer
// 0x98, device 0x2F and any type code but 0x81.
bool flash_id_probe();

// Returns the chip at base (0 or 0x200000) to read mode with the reset
// cycles sent as three single writes. All three are sent even when one
// fails; true when all three reached the adapter.
bool send_reset_single_writes(uint32_t base);

// Autoselect on the chip at base (one write), its identification window
// (id_window_size bytes at cartridge offset base) read into buf, then the
// chip returned to read mode with send_reset_single_writes, whatever
// happened before. Returns the bytes read; 0 also when the autoselect
// command did not reach the adapter, since the window would then show
// cartridge data rather than the chip's codes.
int read_id_window(uint32_t base, uint8_t* buf);
