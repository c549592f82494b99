/*
 * Scans a dump table from the top and returns a pointer into it, so the row is not a copy and
 * belongs to the table. The short forms run the same scan over the built-in table.
 */
#include "cart/known_dumps.h"

#include <cstring>

const DumpRow* find_known_dump(const DumpRow* table, int rows, uint32_t size, uint32_t crc32,
                               const uint8_t sha1[20])
{
    for (int i = 0; i < rows; ++i) {
        const DumpRow& row = table[i];
        // The integer tests come first, so the SHA-1 is compared only for a row that already
        // agrees in size and CRC-32.
        if (row.size == size && row.crc32 == crc32 && std::memcmp(row.sha1, sha1, sizeof row.sha1) == 0)
            return &row;
    }
    return nullptr;
}

const DumpRow* find_known_dump(uint32_t size, uint32_t crc32, const uint8_t sha1[20])
{
    return find_known_dump(dump_table, dump_table_rows, size, crc32, sha1);
}

const DumpRow* find_dump_by_crc(const DumpRow* table, int rows, uint32_t size, uint32_t crc32)
{
    for (int i = 0; i < rows; ++i)
        if (table[i].size == size && table[i].crc32 == crc32)
            return &table[i];
    return nullptr;
}

const DumpRow* find_dump_by_crc(uint32_t size, uint32_t crc32)
{
    return find_dump_by_crc(dump_table, dump_table_rows, size, crc32);
}
