#include "flash/cart_compare.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "device/cart_memory.h"

#include <algorithm>

namespace {

// Looks at the n bytes got of the span against want, from the first that
// differs on: whether any needs an erase or more than programming.
void judge_differences(SpanLook& look, const uint8_t* got, const uint8_t* want, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        if (got[i] == want[i])
            continue;
        if (got[i] != 0xFF)
            look.needs_erase = true;
        if ((got[i] & want[i]) != want[i])
            look.programmable = false;
    }
}

}  // namespace

Match SpanLook::match() const
{
    if (differs)
        return Match::differs;
    return unreadable ? Match::unreadable : Match::same;
}

Comparison SpanLook::comparison() const
{
    Comparison c;
    c.match = match();
    if (c.match == Match::differs)
        c.first_difference = first_difference;
    else if (c.match == Match::unreadable)
        c.first_difference = unreadable_at;
    return c;
}

SpanLook look_at_span(const uint8_t* expected, uint32_t from, uint32_t to, ReadUntil until)
{
    SpanLook look;
    uint32_t block = from;  // the block being read
    bool block_differs = false;
    const auto close_block = [&] {
        if (block_differs)
            look.differing_blocks.push_back(block);
        block_differs = false;
    };
    for (uint32_t at = from; at < to; at += compare_window_size) {
        const uint32_t wanted = std::min(compare_window_size, to - at);
        // Always a whole window: the count of an uncached read is a multiple
        // of 1024, and the bytes past to are simply not looked at.
        const int got = read_cart_memory(scratch_buffer, compare_window_size, at);
        const uint32_t delivered = std::min(wanted, static_cast<uint32_t>(std::max(got, 0)));
        // The window's bytes, one block's share at a time.
        for (uint32_t k = 0; k < delivered;) {
            const uint32_t address = at + k;
            const uint32_t block_end = block + data_piece_size;
            const uint32_t n = std::min(delivered - k, block_end - address);
            const uint8_t* bytes = scratch_buffer + k;
            const uint8_t* want = expected + address;
            const uint8_t* differ = std::mismatch(bytes, bytes + n, want).first;
            if (differ != bytes + n) {
                const uint32_t offset = static_cast<uint32_t>(differ - bytes);
                if (!look.differs) {
                    look.differs = true;
                    look.first_difference = address + offset;
                }
                block_differs = true;
                if (until == ReadUntil::first_difference) {
                    close_block();
                    return look;
                }
                judge_differences(look, differ, want + offset, n - offset);
                if (until == ReadUntil::first_erase && look.needs_erase) {
                    close_block();
                    return look;
                }
            }
            k += n;
            if (address + n == block_end) {
                close_block();
                block = block_end;
            }
        }
        if (delivered < wanted) {
            look.unreadable = true;
            look.unreadable_at = at + delivered;
            close_block();
            return look;
        }
    }
    close_block();
    return look;
}

Comparison compare_cartridge(const uint8_t* expected, uint32_t from, uint32_t to)
{
    return look_at_span(expected, from, to, ReadUntil::first_difference).comparison();
}
