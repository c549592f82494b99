// The chips that cartridges carry, one row per kind: what each answer to
// the autoselect command means to the Flash job, the Info report, the size
// probe and the simulator. A new kind of cartridge is one row in
// chip_kinds.cpp (and, when it brings a type line, that line's translation
// in the catalogue).
#pragma once

#include "text/translation_markers.h"

#include <cstdint>

// One kind of chip, by its autoselect answer: manufacturer and device codes
// (bytes 0 and 1) and the cartridge type code (byte 3) from type_low to
// type_high. Rows are tried in order and the first that matches decides,
// so a single type code stands before a range that holds it.
struct ChipKind {
    uint8_t manufacturer;
    uint8_t device;
    uint8_t type_low;
    uint8_t type_high;
    int32_t size;           // bytes in one chip (the size probe asks by the codes alone)
    bool info_flash_cart;   // the Info report prints the flash cartridge lines
    const char* type_line;  // and this type line among them (context "Gui"); nullptr: none
    bool flashable;         // the Flash job's probe accepts the chip
};

// The first row is also the cartridge the simulator holds unless told
// otherwise: a rewritable one.
extern const ChipKind chip_kinds[];
extern const int chip_kind_count;

// The row that decides for an answer; nullptr when none matches.
const ChipKind* chip_kind_for(uint8_t manufacturer, uint8_t device, uint8_t type_code);

// Size of a chip with these codes, 0 when no row has them.
int32_t chip_size_for(uint8_t manufacturer, uint8_t device);
