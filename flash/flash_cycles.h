// The flash chips' command cycles, as data, and the small batch they are
// sent in. Addresses in the tables are offsets from the chip's base (0 for
// chip 0, 0x200000 for chip 1).
#pragma once

#include "device/bus.h"

#include <cstdint>

struct FlashCycle {
    uint32_t offset;
    uint8_t byte;
};

constexpr int reset_cycle_count = 3;
constexpr int autoselect_cycle_count = 3;
constexpr int erase_setup_cycle_count = 8;

// (0x5555, 0xAA), (0x2AAA, 0x55), (0x5555, 0xF0)
extern const FlashCycle reset_cycles[reset_cycle_count];
// (0x5555, 0xAA), (0x2AAA, 0x55), (0x5555, 0x90)
extern const FlashCycle autoselect_cycles[autoselect_cycle_count];
// Reset, unlock, erase setup 0x80, unlock: the eight cycles before the
// (sector address, sector_erase_command) cycle of a sector erase.
extern const FlashCycle erase_setup_cycles[erase_setup_cycle_count];
constexpr uint8_t sector_erase_command = 0x30;

// (address, byte) pairs for one write of the command file: a sequence of
// one chip, or both chips' erase sequences at once.
struct CycleBatch {
    static constexpr int capacity = max_cycle_batch;
    uint32_t addresses[capacity];
    uint8_t bytes[capacity];
    int n = 0;
};

// Appends the cycles with base added to each offset.
void add_cycles(CycleBatch& batch, const FlashCycle* cycles, int count, uint32_t base);
void add_cycle(CycleBatch& batch, uint32_t address, uint8_t byte);
// Sends the batch in one write; true when it reached the adapter.
bool send_batch(const CycleBatch& batch);
