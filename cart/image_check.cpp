/*
 * Computes both checksums of an image and looks them up; without a SHA-1 just the CRC-32 lookup
 * runs.
 */
#include "cart/image_check.h"

#include "cart/crc32.h"
#include "cart/game_db.h"

ImageCheck check_image(const uint8_t* image, int32_t size, const KnownDumps& known)
{
    ImageCheck c;
    // A negative size would turn into a huge one in the casts below.
    if (size < 0)
        size = 0;
    c.crc32 = crc32_buffer(size, image);
    c.has_sha1 = sha1_buffer(static_cast<size_t>(size), image, c.sha1);
    if (c.has_sha1)
        c.known = find_known_dump(known.rows, known.count, static_cast<uint32_t>(size), c.crc32, c.sha1);
    c.listed = find_crc_row_by_image(c.crc32);
    return c;
}
