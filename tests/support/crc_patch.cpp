#include "support/crc_patch.h"

#include "cart/crc32.h"

namespace {

struct Table {
    uint32_t entry[256];
    uint8_t index_of_top[256];  // entry[index_of_top[t]] >> 24 == t

    Table()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entry[n] = c;
            index_of_top[c >> 24] = static_cast<uint8_t>(n);
        }
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

// Undoes one step reg' = (reg >> 8) ^ entry[(reg ^ b) & 0xFF]: the top byte
// of reg' tells which entry went in, since the top bytes of the 256 entries
// are all different.
uint32_t step_back(uint32_t reg_after, uint8_t b)
{
    const Table& t = table();
    const uint8_t index = t.index_of_top[reg_after >> 24];
    return ((reg_after ^ t.entry[index]) << 8) | static_cast<uint8_t>(index ^ b);
}

}  // namespace

bool patch_crc32(uint8_t* block, size_t len, size_t patch_offset, uint32_t target)
{
    if (len > 0x7FFFFFFF || patch_offset > len || len - patch_offset < 4)
        return false;

    // Register before the patch: crc32_buffer complements its result, and
    // gives 0 for an empty prefix, which is the complemented start value.
    const uint32_t before = crc32_buffer(static_cast<int32_t>(patch_offset), block) ^ 0xFFFFFFFFu;

    // Register the patch must leave: walk back from the target over the tail.
    uint32_t after = target ^ 0xFFFFFFFFu;
    for (size_t i = len; i > patch_offset + 4; --i)
        after = step_back(after, block[i - 1]);

    // Four steps over bytes p from register r equal four steps over zeros
    // from r ^ p (p little-endian), so undo four zero steps and take the
    // difference.
    for (int k = 0; k < 4; ++k)
        after = step_back(after, 0);
    const uint32_t patch = after ^ before;
    for (int k = 0; k < 4; ++k)
        block[patch_offset + k] = static_cast<uint8_t>(patch >> (8 * k));
    return true;
}
