#include "flash/cart_compare.h"

#include "device/buffers.h"
#include "device/cart_memory.h"

#include <algorithm>

Comparison compare_cartridge(const uint8_t* expected, uint32_t from, uint32_t to)
{
    Comparison result;
    for (uint32_t at = from; at < to; at += compare_window_size) {
        const uint32_t wanted = std::min(compare_window_size, to - at);
        // Always a whole window: the count of an uncached read is a multiple
        // of 1024, and the bytes past to are simply not looked at.
        const int got = read_cart_memory(scratch_buffer, compare_window_size, at);
        const uint32_t delivered = std::min(wanted, static_cast<uint32_t>(std::max(got, 0)));
        const uint8_t* differ =
            std::mismatch(scratch_buffer, scratch_buffer + delivered, expected + at).first;
        const uint32_t same = static_cast<uint32_t>(differ - scratch_buffer);
        if (same < delivered) {
            result.match = Match::differs;
            result.first_difference = at + same;
            return result;
        }
        if (delivered < wanted) {
            result.match = Match::unreadable;
            result.first_difference = at + delivered;
            return result;
        }
    }
    return result;
}
