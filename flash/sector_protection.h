// Which sectors of the inserted cartridge are protected. On an official
// cartridge the game's sectors are, and its save lives in the few that are
// not; on a flash cartridge none is. With the chip in autoselect mode the
// byte at a sector's start + 2 reads 0x01 for a protected sector and 0x00
// for an unprotected one. The adapter answers no command, so every window
// read for a status must look like the chip's answer (its codes, repeated
// in groups of four), and the chip must show its read-mode window again
// afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct CartSector {
    int chip;        // 0, or 1 for a flash cartridge's second chip
    uint32_t start;  // in the chip (chip 1: add 0x200000 for the cartridge address)
    uint32_t size;
    bool is_protected;
    uint32_t address() const { return start + (chip == 1 ? 0x200000u : 0u); }
};

enum class ProtectionFinding {
    read,           // every sector's status read
    no_answer,      // the chip gave no identification, or a status window was no answer
    unknown_size,   // the chip's codes are of no size chip_kinds knows a map for
    not_read_mode,  // the chip would not show its read-mode window again
};

struct CartProtection {
    ProtectionFinding finding = ProtectionFinding::no_answer;
    uint8_t manufacturer = 0;
    uint8_t device = 0;
    uint8_t type_code = 0;
    uint32_t chip_size = 0;  // bytes in chip 0
    // Chip 0's sectors in address order; for a cartridge with no protected
    // sector and a 16-Mbit chip 0 (a flash cartridge, which may hold a
    // second chip), chip 1's after them, unprotected as a flash chip's are.
    std::vector<CartSector> sectors;
    bool official() const;  // a protected sector among them
};

// Status bytes of an autoselect answer.
constexpr uint8_t sector_protected = 0x01;
constexpr uint8_t sector_unprotected = 0x00;

// Whether window (id_window_size bytes read at a sector's start in
// autoselect mode) is the chip's answer with these codes; *is_protected
// gets its status byte's meaning.
bool status_answer(const uint8_t* window, uint8_t manufacturer, uint8_t device, uint8_t type_code,
                   bool* is_protected);

// Reads the status of every sector of chip 0: the identification attempt
// (its window holds sector 0's status), then autoselect once more, a
// window at each other sector's start, the reset, and the check that the
// chip shows its read-mode window again. Its windows are buffers of its own.
// With wanted, only the sectors of chip 0 it is true for (by their start)
// are asked; the others count as protected when sector 0 is, as
// unprotected when it is not (a flash cartridge protects nothing).
CartProtection read_cart_protection(const std::function<bool(uint32_t start)>& wanted = nullptr);
