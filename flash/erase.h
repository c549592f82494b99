// Sector erase with toggle polling.
#pragma once

#include <cstdint>

enum class EraseResult {
    done,
    timed_out,    // the chip did not finish within erase_timeout_ms
    link_failed,  // a command did not reach the adapter or a status read failed
    bad_index,    // no such sector; nothing was sent
};

// Upper bound for one sector erase (far above the chips' worst case of
// about 15 s). Tests lower it.
extern uint32_t erase_timeout_ms;

// Erases sector i (0..69): the erase cycles in one write, toggle polling at
// the chip's base, then the reset cycles in one write.
EraseResult erase_sector(int i);
// Erases sector i of chip 0 and sector 35 + i of chip 1 together (i 0..34):
// polls chip 0, then chip 1; no reset follows.
EraseResult erase_sector_pair(int i);
// The same pair with both chips' nine cycles in one write, so that the pair
// costs one erase command batch rather than two: polls chip 0, then chip 1;
// no reset follows.
EraseResult erase_sector_pair_at_once(int i);
