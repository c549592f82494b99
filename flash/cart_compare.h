// Comparing cartridge memory with the bytes it should hold, read through the
// window file in 4 KiB windows and stopped at the first difference, so that a
// region that differs early costs one window. Shared by the fast flash (what
// differs), its verification (what was written) and the verify command.
#pragma once

#include <cstdint>

constexpr uint32_t compare_window_size = 4096;

enum class Match {
    same,
    differs,     // first_difference holds a byte that differs
    unreadable,  // the window read fell short at first_difference
};

struct Comparison {
    Match match = Match::same;
    uint32_t first_difference = 0;  // cartridge address; meaningless when same
};

// Compares cartridge addresses [from, to) with expected[from] .. expected[to - 1]
// (expected is indexed by cartridge address). from is a multiple of 1024 and
// to at most 4 MiB; the windows are read into scratch_buffer.
Comparison compare_cartridge(const uint8_t* expected, uint32_t from, uint32_t to);
