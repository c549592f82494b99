// The size of a cartridge the game database does not know: the chips'
// codes are only a hint, the cartridge's data decides. The adapter answers
// no command, so a lost autoselect leaves the window showing data, and a
// header's first bytes " L" (0x20 0x4C) are a real chip's codes. When in
// doubt the whole window is read: extra mirrored or erased bytes lose
// nothing, a missing half loses the game.
#pragma once

#include <cstdint>

// What is read when the size is in doubt: both chips' windows.
constexpr int32_t cart_size_max = 0x400000;

enum class SizeFinding {
    confirmed,       // the chips' codes, borne out by the cartridge's data
    not_recognised,  // no chip answered, or its codes are in no row of chip_kinds
    not_confirmed,   // the data did not bear the codes out, or a read failed
};

struct ChipCodes {
    bool answered = false;  // the chip gave an identification (is_chip_answer)
    uint8_t manufacturer = 0;
    uint8_t device = 0;
};

struct CartSizeProbe {
    SizeFinding finding = SizeFinding::not_recognised;
    int32_t size = cart_size_max;  // what to read: cart_size_max unless confirmed smaller
    ChipCodes chip0;
    ChipCodes chip1;  // asked only when chip 0 is a 2 MiB chip
    // Every chip that was sent an autoselect shows its read-mode window
    // again. False when one still does not after repeated resets: the
    // cartridge's memory cannot be read then.
    bool read_mode = true;
};

// Sizes the cartridge, with its windows in its own region of scratch_buffer
// (scratch_probe_at), so that a header window elsewhere in it stays:
// - chip 0 (reset, read-mode window, autoselect, identification window,
//   reset): no answer or unknown codes read cart_size_max;
// - a chip smaller than 2 MiB must mirror: the window at its size repeats
//   the window at 0;
// - a 2 MiB chip 0 leaves chip 1 to decide: a chip answering there gives
//   cart_size_max; 2 MiB only when chip 1 is shown absent (its
//   identification attempt shows what read mode shows, all 0xFF, as an empty
//   chip enable reads), and stays so when asked again a few times, since a
//   present chip whose autoselect was lost and whose first window is erased
//   shows the same;
// - anything else in doubt reads cart_size_max.
// Every chip asked is checked back in read mode, with the reset repeated
// when it is not.
CartSizeProbe probe_cart_size();
