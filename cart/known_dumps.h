// Known good dumps: whole images listed with their size, CRC-32 and SHA-1,
// so that a finished dump can be recognised by a checksum that cannot be
// forged or collide in practice. The table is generated into
// dump_tables.cpp; the lookups are in known_dumps.cpp.
#pragma once

#include <cstdint>

struct DumpRow {
    const char* list;  // "ngp" (monochrome) or "ngpc" (Color)
    const char* set;   // short name of the entry in its list
    const char* name;  // ASCII
    uint32_t size;     // bytes
    uint32_t crc32;    // of the whole image
    uint8_t sha1[20];  // of the whole image
};

extern const DumpRow dump_table[];
extern const int dump_table_rows;  // 127

// The row an image is when its size, CRC-32 and SHA-1 all match; nullptr
// when none does. The first form searches the given table (tests bring
// their own), the second the built-in one.
const DumpRow* find_known_dump(const DumpRow* table, int rows, uint32_t size, uint32_t crc32,
                               const uint8_t sha1[20]);
const DumpRow* find_known_dump(uint32_t size, uint32_t crc32, const uint8_t sha1[20]);

// First row whose size and CRC-32 match, the SHA-1 not looked at: a
// candidate, never proof, since CRC-32 can be forged or collide.
const DumpRow* find_dump_by_crc(const DumpRow* table, int rows, uint32_t size, uint32_t crc32);
const DumpRow* find_dump_by_crc(uint32_t size, uint32_t crc32);
