#include "device/cart_memory.h"

#include "device/bus.h"

bool test_only_skip_second_chip_repeat = false;

namespace {

// Whether the last read of the window ended in the second chip. Unknown
// counts as not: a repeat too many costs one read, one too few a wrong image.
bool window_in_second_chip = false;

// One piece that does not straddle second_chip_start.
int read_piece(uint8_t* buf, uint32_t count, uint32_t offset)
{
    if (offset >= second_chip_start && !window_in_second_chip && !test_only_skip_second_chip_repeat) {
        // The read that may be stale; it settles the window in the second chip.
        if (read_cart_window(buf, count, offset) != static_cast<int>(count))
            return 0;
    }
    return read_cart_window(buf, count, offset);
}

}  // namespace

void note_window_read(uint32_t offset, int delivered)
{
    // A read that delivered nothing may not have moved the window at all.
    if (delivered <= 0) {
        window_in_second_chip = false;
        return;
    }
    window_in_second_chip = offset + static_cast<uint32_t>(delivered) - 1 >= second_chip_start;
}

void forget_window_position()
{
    window_in_second_chip = false;
}

int read_cart_memory(uint8_t* buf, uint32_t count, uint32_t offset)
{
    if (offset < second_chip_start && count > second_chip_start - offset) {
        const uint32_t below = second_chip_start - offset;
        const int first = read_piece(buf, below, offset);
        if (first != static_cast<int>(below))
            return first;
        return first + read_piece(buf + below, count - below, second_chip_start);
    }
    return read_piece(buf, count, offset);
}
