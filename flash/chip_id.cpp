#include "flash/chip_id.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "device/cart_memory.h"
#include "flash/chip_kinds.h"
#include "flash/flash_cycles.h"

#include <cstring>

bool is_chip_answer(const uint8_t* id, const uint8_t* read_mode)
{
    for (int i = 4; i < id_answer_span; ++i)
        if (id[i] != id[i % 4])
            return false;
    return std::memcmp(id, read_mode, id_answer_span) != 0;
}

bool send_reset_single_writes(uint32_t base)
{
    bool all = true;
    for (const FlashCycle& c : reset_cycles)
        all = cmd_write_byte(base + c.offset, c.byte) && all;
    return all;
}

IdAttempt attempt_identification(uint32_t base, uint8_t* read_mode, uint8_t* id)
{
    IdAttempt a;
    // A chip left in autoselect mode (by a reset lost in an earlier job)
    // would show its codes as its read-mode window.
    CycleBatch reset;
    add_cycles(reset, reset_cycles, reset_cycle_count, base);
    send_batch(reset);
    a.read_mode_count = read_cart_memory(read_mode, id_window_size, base);

    CycleBatch autoselect;
    add_cycles(autoselect, autoselect_cycles, autoselect_cycle_count, base);
    a.sent = send_batch(autoselect);
    if (a.sent)
        a.id_count = read_cart_memory(id, id_window_size, base);
    // Never leave the chip in autoselect mode, whatever the reads gave.
    send_reset_single_writes(base);
    a.answered =
        a.read_mode_count == id_window_size && a.id_count == id_window_size && is_chip_answer(id, read_mode);
    return a;
}

bool back_in_read_mode(uint32_t base, const IdAttempt& a, const uint8_t* read_mode, uint8_t* again)
{
    const bool comparable = a.sent && a.read_mode_count == id_window_size;
    for (int attempt = 0;; ++attempt) {
        const bool full = read_cart_memory(again, id_window_size, base) == id_window_size;
        if (!comparable || (full && std::memcmp(again, read_mode, id_window_size) == 0))
            return true;
        if (attempt == extra_resets)
            return false;
        send_reset_single_writes(base);
    }
}

bool flash_id_probe(bool* official)
{
    if (official)
        *official = false;
    // The read-mode window goes past the identification window in scratch_buffer.
    const IdAttempt a = attempt_identification(0, scratch_buffer + id_window_size, scratch_buffer);
    if (!a.answered)
        return false;
    if (scratch_buffer[2] == 0x01) {
        if (official)
            *official = true;
        return false;
    }
    const ChipKind* kind = chip_kind_for(scratch_buffer[0], scratch_buffer[1], scratch_buffer[3]);
    return kind && kind->flashable;
}
