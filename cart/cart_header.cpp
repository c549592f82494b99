/*
 * Turns the raw header block into a CartInfo. The signature test comes before any field is
 * written; then the catalog number, system byte and title are read, and two tables are searched in
 * turn, by catalog number and by the CRC-32 of the block. When both searches miss, the header's
 * own title serves as title and description.
 */
#include "cart/cart_header.h"

#include <cstring>

#include "cart/crc32.h"
#include "cart/game_db.h"

namespace {

constexpr size_t catalog_offset = 0x20;
constexpr size_t system_offset = 0x23;
constexpr size_t title_offset = 0x24;
constexpr size_t title_length = 12;

// Eight bytes only: the ninth letter of either word is not checked, since
// cartridges differ there.
bool has_signature(const uint8_t* header)
{
    return std::memcmp(header, " LICENSE", 8) == 0 || std::memcmp(header, "COPYRIGH", 8) == 0;
}

}  // namespace

bool has_cart_signature(const uint8_t* bytes, size_t count)
{
    // The count is tested first, so an image shorter than eight bytes is never read past its end.
    return count >= 8 && has_signature(bytes);
}

std::string latin1_to_utf8(const uint8_t* bytes, size_t count)
{
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

bool parse_cart_header(const uint8_t* header, CartInfo& info)
{
    if (!has_signature(header))
        return false;

    // Low byte first: the bytes 34 12 give 0x1234.
    const uint32_t catalog_number = header[catalog_offset] | (header[catalog_offset + 1] << 8);
    info.catalog_number = static_cast<int32_t>(catalog_number);
    info.system_code = header[system_offset];

    // The title ends at a zero byte or after twelve bytes, so a full-length title needs no
    // terminator.
    size_t length = 0;
    while (length < title_length && header[title_offset + length] != 0)
        ++length;
    info.header_title = latin1_to_utf8(header + title_offset, length);

    // A shared catalog number names the earlier row, and then the checksum is
    // not consulted: the table order decides.
    if (const CatalogRow* row = find_catalog_row(catalog_number)) {
        info.found = 1;
        // This may be an empty string; the description still carries the English title.
        info.title = row->japanese_title;
        info.description = row->english_title;
        info.size = static_cast<int32_t>(row->size);
        return true;
    }
    if (const CrcRow* row = find_crc_row(crc32_buffer(cart_header_size, header))) {
        info.found = 1;
        info.title = row->name;
        info.description = row->name;
        info.size = static_cast<int32_t>(row->size);
        return true;
    }
    info.found = 0;
    info.title = info.header_title;
    info.description = info.header_title;
    info.size = 1;
    return true;
}
