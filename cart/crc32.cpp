#include "cart/crc32.h"

namespace {

struct Crc32Table {
    uint32_t entry[256];

    Crc32Table()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entry[n] = c;
        }
    }
};

// Built on first use; a function-local static is initialised exactly once
// and no other thread sees it before it is complete, so the GUI thread and
// the dump worker may both make the first call at the same time.
const Crc32Table& crc32_table()
{
    static const Crc32Table table;
    return table;
}

}  // namespace

uint32_t crc32_buffer(int32_t count, const uint8_t* data)
{
    if (count <= 0)
        return 0;
    const Crc32Table& table = crc32_table();
    uint32_t crc = 0xFFFFFFFFu;
    for (int32_t i = 0; i < count; ++i)
        crc = (crc >> 8) ^ table.entry[(crc ^ data[i]) & 0xFFu];
    return crc ^ 0xFFFFFFFFu;
}
