/*
 * Gathers command cycles in order into a batch's fixed arrays, then sends them as one write.
 */
#include "device/bus.h"
#include "flash/flash_cycles.h"

void add_cycle(CycleBatch& batch, uint32_t address, uint8_t byte)
{
    if (batch.n >= CycleBatch::capacity)
        return;  // callers send at most eighteen; never overrun the arrays
    batch.addresses[batch.n] = address;
    batch.bytes[batch.n] = byte;
    ++batch.n;
}

void add_cycles(CycleBatch& batch, const FlashCycle* cycles, int count, uint32_t base)
{
    // One cycle table serves both chips: offset 0x5555 becomes 0x205555 with chip 1's base.
    for (int i = 0; i < count; ++i)
        add_cycle(batch, base + cycles[i].offset, cycles[i].byte);
}

bool send_batch(const CycleBatch& batch)
{
    return cmd_write_cycles(batch.addresses, batch.bytes, batch.n);
}
