// What vouches for a whole image read from a cartridge: its CRC-32 and
// SHA-1, looked up among the known good dumps (all three of size, CRC-32 and
// SHA-1 must match) and in the game database (CRC-32 only).
#pragma once

#include "cart/known_dumps.h"
#include "cart/sha1.h"

#include <cstdint>

struct CrcRow;

// A table of known good dumps: the built-in one unless a caller (a test)
// brings its own.
struct KnownDumps {
    const DumpRow* rows = dump_table;
    int count = dump_table_rows;
};

struct ImageCheck {
    uint32_t crc32 = 0;
    bool has_sha1 = false;  // false when the library could not compute it
    uint8_t sha1[sha1_size] = {};
    const DumpRow* known = nullptr;  // the known good dump the image is
    const CrcRow* listed = nullptr;  // the game database's row with the image's CRC-32
};

ImageCheck check_image(const uint8_t* image, int32_t size, const KnownDumps& known = KnownDumps{});
