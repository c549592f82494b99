// Recognising a rewritable flash cartridge by its chip identification.
// The adapter answers no command, so an identification is judged by what
// the window shows: the chip's answer has its own shape and differs from
// what the window showed in read mode just before.
#pragma once

#include <cstdint>

constexpr int id_window_size = 1024;
// The part of an identification window judged for the answer's shape: the
// low address lines only, where a chip in autoselect mode repeats its four
// identification bytes in groups of four.
constexpr int id_answer_span = 64;

// Whether id (a full identification window) is a chip's answer: its first
// id_answer_span bytes repeat its first four, and they differ from the same
// bytes of read_mode, the window read in read mode at that address just
// before the autoselect command. A window that still shows the cartridge's
// data (the command lost on the way) is no answer, however it looks.
bool is_chip_answer(const uint8_t* id, const uint8_t* read_mode);

// One identification attempt on one chip.
struct IdAttempt {
    bool sent = false;        // the autoselect batch reached the adapter
    int read_mode_count = 0;  // bytes of the read-mode window
    int id_count = 0;         // bytes of the identification window (0 when not sent)
    bool answered = false;    // both windows full, and id is the chip's answer
};

// On the chip at base (0 or 0x200000): reset in one write, the read-mode
// window into read_mode, autoselect in one write, the identification window
// into id, then the chip returned to read mode with send_reset_single_writes
// whatever happened before. Both buffers take id_window_size bytes; the
// window is read with read_cart_memory. All three probes (the Flash job's,
// the Info report's and the size probe) take this form.
IdAttempt attempt_identification(uint32_t base, uint8_t* read_mode, uint8_t* id);

// After an attempt on the chip at base: the window read again (into again,
// id_window_size bytes) until it shows what read mode showed before the
// autoselect, with the reset sent again, up to extra_resets more times,
// while it does not: with the reset lost, the chip would hand out its codes
// in place of data. True when the chip is back in read mode, and also when
// there is nothing to compare with (no autoselect reached the chip, or its
// read-mode window could not be read); again then holds one plain read.
constexpr int extra_resets = 3;
bool back_in_read_mode(uint32_t base, const IdAttempt& a, const uint8_t* read_mode, uint8_t* again);

// The Flash job's probe: attempt_identification on chip 0, the
// identification window in scratch_buffer. Accepts a chip's answer
// (is_chip_answer) whose row in chip_kinds is flashable; anything in doubt
// is refused, which loses nothing. An official cartridge is refused too:
// its answer's byte 2 says sector 0 is protected (*official, when given,
// is set then), and erases of its game sectors would be ignored.
bool flash_id_probe(bool* official = nullptr);

// Returns the chip at base (0 or 0x200000) to read mode with the reset
// cycles sent as three single writes. All three are sent even when one
// fails; true when all three reached the adapter.
bool send_reset_single_writes(uint32_t base);
