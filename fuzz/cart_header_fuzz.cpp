// parse_cart_header on any 1024-byte block (shorter inputs padded with zeros):
// no crash, and what it fills in holds together.
#include "cart/cart_header.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t block[cart_header_size] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);

    CartInfo info;
    const bool valid = parse_cart_header(block, info);
    if (!valid) {
        // A block without signature leaves the record as it came.
        if (info.found != 0 || info.size != 0 || !info.title.empty() || !info.header_title.empty())
            std::abort();
        return 0;
    }
    if (info.catalog_number != (block[0x20] | block[0x21] << 8) || info.system_code != block[0x23])
        std::abort();
    // Twelve Latin-1 characters at most, two UTF-8 bytes each.
    if (info.header_title.size() > 24)
        std::abort();
    if (info.found == 0 &&
        (info.size != 1 || info.title != info.header_title || info.description != info.header_title))
        std::abort();
    if (info.found == 1 && info.size <= 1)
        std::abort();
    return 0;
}
