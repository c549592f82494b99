// Comparing cartridge memory with the bytes it should hold, read through the
// window file in 4 KiB windows and stopped as soon as the answer is known,
// so that a region that differs early costs one window. Shared by the fast
// flash (what differs, and whether it can be programmed without an erase),
// the read-back of both flash procedures and the verify command.
#pragma once

#include <cstdint>
#include <vector>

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

// How far a look at a span reads.
enum class ReadUntil {
    first_difference,  // the first byte that differs
    // The first byte that needs an erase: one that differs from the image
    // without reading erased (0xFF). A byte that reads erased takes the
    // image's by programming, and one that holds it already takes it again.
    first_erase,
    end,  // all of it, every differing block noted
};

// A span of cartridge memory against the image, told by the data-write
// blocks (data_piece_size bytes from the span's start) that programming
// would send there.
struct SpanLook {
    bool differs = false;
    uint32_t first_difference = 0;  // when differs
    bool unreadable = false;        // a window read fell short at unreadable_at
    uint32_t unreadable_at = 0;
    // Some byte differs where it does not read erased: only an erase makes
    // the span hold the image.
    bool needs_erase = false;
    // Every differing byte only lacks 0 bits (cartridge AND image is the
    // image), so programming the image again can still turn them.
    bool programmable = true;
    // The start address of each block found differing, in order; all of
    // them when the span was read to its end (or, with first_erase, when it
    // needs no erase).
    std::vector<uint32_t> differing_blocks;

    // As a Comparison: a difference before a read that fell short counts.
    Match match() const;
    Comparison comparison() const;
};

// Looks at cartridge addresses [from, to) against expected[from] ..
// expected[to - 1] (expected is indexed by cartridge address). from is a
// multiple of 1024 and to at most 4 MiB; the windows are read into
// scratch_buffer.
SpanLook look_at_span(const uint8_t* expected, uint32_t from, uint32_t to, ReadUntil until);

// The same, stopped at the first difference.
Comparison compare_cartridge(const uint8_t* expected, uint32_t from, uint32_t to);
