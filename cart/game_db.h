// The built-in game database: lookups over the tables of game_tables.cpp.
#pragma once

#include <cstdint>

// A checksum or size that no source gives. Never matches a lookup.
struct KnownU32 {
    bool known;
    uint32_t value;
};

struct CatalogRow {
    const char* english_title;  // ASCII
    const char* release_year;
    const char* publisher;
    const char* japanese_title;  // UTF-8; empty when no source gives it
    uint32_t size;
    KnownU32 image_crc;
    uint32_t catalog_number;
};

struct CrcRow {
    KnownU32 image_crc;
    KnownU32 header_crc;  // CRC-32 of the first 1024 bytes: the lookup key
    uint32_t size;
    const char* name;  // ASCII
};

extern const CatalogRow catalog_table[];
extern const int catalog_table_rows;  // 83
extern const CrcRow crc_table[];
extern const int crc_table_rows;  // 295

// First row in table order whose key equals the argument, or nullptr.
const CatalogRow* find_catalog_row(uint32_t catalog_number);
const CrcRow* find_crc_row(uint32_t header_crc);
// Size of the first crc_table row with that header checksum, 0 when none.
int32_t lookup_size_by_crc(uint32_t header_crc);
// First crc_table row whose whole-image checksum is image_crc, or nullptr.
const CrcRow* find_crc_row_by_image(uint32_t image_crc);
