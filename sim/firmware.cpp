// The adapter's firmware: the blocks of one CMD.CMD write checked, traced
// and carried out on the cartridge, the header unscrambled on its way in.
#include "cipher/blowfish.h"
#include "cipher/scramble.h"
#include "sim/adapter_impl.h"
#include "sim/block_check.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

uint32_t address_of(const uint8_t* block)
{
    // Low byte first: 0x00, 0x00, 0x20 is 0x200000, the start of the second chip.
    return uint32_t(block[3]) | uint32_t(block[4]) << 8 | uint32_t(block[5]) << 16;
}

TraceEntry trace_of(const uint8_t* block, size_t n, bool refused, long batch)
{
    // The last piece of an incomplete batch may be shorter than 8 bytes; the fields it lacks are
    // traced as zero.
    uint8_t b[8] = {};
    std::memcpy(b, block, std::min<size_t>(n, sizeof b));
    TraceEntry e{};
    e.group = b[1];
    e.opcode = b[2];
    e.address = address_of(b);
    e.byte = b[6];
    e.length = uint16_t(b[6] | b[7] << 8);
    e.refused = refused;
    e.batch = batch;
    return e;
}

// One block that passed the check. The key is set up on the batch's first
// scrambled piece.
void run_block(Adapter::Impl& a, const uint8_t* block, BlowfishContext& ctx, bool& keyed)
{
    const uint32_t address = address_of(block);
    if (block[1] == group_key) {  // key fetch
        std::memset(a.status, 0, sizeof a.status);
        std::memcpy(a.status, a.owner->key, sizeof a.owner->key);
        return;
    }
    switch (block[2]) {
    case op_bus1:
        break;
    case op_write_byte: {
        // write_cycle does not report what it did, so a change in the count is how a started erase
        // is noticed.
        const long erases = a.cartridge.erases_started();
        a.cartridge.write_cycle(address, block[6]);
        if (a.cartridge.erases_started() != erases)
            ++a.counters.sector_erases[size_t(sector_index_at(a.cartridge.last_erase_start()))];
        break;
    }
    case op_read_byte:
        std::memset(a.status, 0, 1024);
        // This read can be the one that finishes an erase, so it may change cartridge memory.
        a.status[0] = a.cartridge.read_cycle(address);
        break;
    case op_write_data: {
        const uint32_t length = uint32_t(block[6] | block[7] << 8);
        uint8_t payload[max_data_length];
        // check_block has limited length to 502, so the copy fits payload and stops before the
        // block's CRC.
        std::memcpy(payload, block + 8, length);
        // The header arrives scrambled: every 8-byte block of bytes
        // 0..255 that this piece holds whole is decrypted first.
        for (uint32_t k = 0; k < 32; ++k) {
            const uint32_t start = 8 * k;
            // A piece of 502 bytes from address 4 skips block 0, which starts before it, and
            // decrypts blocks 1 to 31. Bytes 4 to 7 are programmed as they arrived.
            if (start < address || start + 8 > address + length)
                continue;
            if (!keyed) {
                blowfish_init(ctx, a.owner->key, 8);
                keyed = true;
            }
            unscramble_block(ctx, payload + (start - address));
        }
        a.cartridge.program(address, payload, length);
        a.counters.bytes_programmed += length;
        break;
    }
    default:
        break;
    }
}

}  // namespace

bool Adapter::Impl::run_batch(const uint8_t* data, size_t n, long batch)
{
    const bool trace_on = owner->trace_enabled;
    if (n % block_size != 0) {
        // An incomplete block: nothing of the batch is carried out.
        for (size_t at = 0; at < n; at += block_size) {
            ++counters.blocks_received;
            ++counters.blocks_refused;
            if (trace_on)
                trace.push_back(trace_of(data + at, std::min(block_size, n - at), true, batch));
        }
        // True although every block was refused: the result speaks only of keeping changes in the
        // cartridge file, and nothing changed.
        return true;
    }
    // Copied for every batch, so a fault changed between batches takes effect with the next one.
    cartridge.erase_never_ends = owner->faults.erase_never_ends;
    cartridge.stuck_at = owner->faults.stuck_at;
    cartridge.stuck_mask = owner->faults.stuck_mask;
    cartridge.stuck_bits = owner->faults.stuck_bits;
    // Arming restarts the programming counts, so it is done only when the list differs; otherwise
    // weak cells would begin again with each batch.
    if (cartridge.weak_cells() != owner->faults.weak)
        cartridge.arm_weak_cells(owner->faults.weak);
    const long erases_before = cartridge.erases_started();
    bool keyed = false;
    BlowfishContext ctx;
    for (size_t at = 0; at < n; at += block_size) {
        const uint8_t* block = data + at;
        // A refused block does not stop the batch: the blocks after it are still checked and
        // carried out.
        const bool ok = check_block(block) == BlockVerdict::ok;
        ++counters.blocks_received;
        if (!ok)
            ++counters.blocks_refused;
        if (trace_on)
            trace.push_back(trace_of(block, block_size, !ok, batch));
        if (ok)
            run_block(*this, block, ctx, keyed);
    }
    // Counts the batch once, however many sectors it started to erase.
    if (cartridge.erases_started() != erases_before)
        ++counters.erase_batches;
    // An erase shows up here in the batch whose read finishes it, which can be later than the
    // batch that started it.
    const auto changed = cartridge.take_dirty();
    if (changed.empty() || cart_file.write_back(cartridge.memory(), changed))
        return true;
    // take_dirty has already cleared the marks, so memory must go back to what the file holds;
    // otherwise the unsaved change would stay in memory with nothing left to mark it.
    cart_file.reload(cartridge.memory());
    return false;
}

}  // namespace sim
