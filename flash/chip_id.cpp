#include "flash/chip_id.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "flash/flash_cycles.h"

bool send_reset_single_writes(uint32_t base)
{
    bool all = true;
    for (const FlashCycle& c : reset_cycles)
        all = cmd_write_byte(base + c.offset, c.byte) && all;
    return all;
}

int read_id_window(uint32_t base, uint8_t* buf)
{
    CycleBatch autoselect;
    add_cycles(autoselect, autoselect_cycles, autoselect_cycle_count, base);
    int count = 0;
    if (send_batch(autoselect))
        count = read_cart_window(buf, id_window_size, base);
    send_reset_single_writes(base);
    return count;
}

bool flash_id_probe()
{
    CycleBatch batch;
    add_cycles(batch, reset_cycles, reset_cycle_count, 0);
    add_cycles(batch, autoselect_cycles, autoselect_cycle_count, 0);
    // Without the autoselect command the window shows cartridge data, which
    // must never pass for the chip's codes.
    const bool sent = send_batch(batch);

    // A read that delivers nothing leaves this 0, so bytes from an earlier
    // job can never pass for the chip's answer.
    scratch_buffer[0] = 0;
    read_cart_window(scratch_buffer, id_window_size, 0);

    // Never leave the chip in autoselect mode, whatever the read gave.
    send_reset_single_writes(0);

    return sent && scratch_buffer[0] == 0x98 && scratch_buffer[1] == 0x2F && scratch_buffer[3] != 0x81;
}
