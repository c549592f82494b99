#include "cart/game_db.h"

// Linear first-match scans: where two rows share a key, the earlier one
// wins, and an unknown key never matches anything.

const CatalogRow* find_catalog_row(uint32_t catalog_number)
{
    for (int i = 0; i < catalog_table_rows; ++i)
        if (catalog_table[i].catalog_number == catalog_number)
            return &catalog_table[i];
    return nullptr;
}

const CrcRow* find_crc_row(uint32_t header_crc)
{
    for (int i = 0; i < crc_table_rows; ++i) {
        const KnownU32& key = crc_table[i].header_crc;
        if (key.known && key.value == header_crc)
            return &crc_table[i];
    }
    return nullptr;
}

int32_t lookup_size_by_crc(uint32_t header_crc)
{
    const CrcRow* row = find_crc_row(header_crc);
    return row ? static_cast<int32_t>(row->size) : 0;
}

const CrcRow* find_crc_row_by_image(uint32_t image_crc)
{
    for (int i = 0; i < crc_table_rows; ++i) {
        const KnownU32& key = crc_table[i].image_crc;
        if (key.known && key.value == image_crc)
            return &crc_table[i];
    }
    return nullptr;
}
