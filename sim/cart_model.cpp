/*
 * Simulates the cartridge's chips at the level of bus cycles. Each access goes through chip_for,
 * which turns a cartridge address into a chip and an offset in it; write_cycle then moves that
 * chip's command state, and read_cycle and read_window answer from memory, the autoselect codes or
 * the erase status. An erase is only recorded when its command arrives: memory changes when a
 * later read_cycle finds the erase finished. Erases and programming both mark the granules they
 * change in dirty_, and take_dirty hands these out for writing to a file. No method here takes a
 * lock.
 */
#include "sim/cart_model.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Offsets as the chip sees them, so chip 1 is unlocked at cartridge addresses 0x205555 and
// 0x202AAA.
constexpr uint32_t unlock_a = 0x5555;
constexpr uint32_t unlock_b = 0x2AAA;

// The result is never 0 and never above chip_window: chip_for takes a remainder by it, and
// retail_sector_at subtracts it from chip_window, which would wrap below zero.
uint32_t clamp_retail_size(uint32_t size)
{
    return (size == 0 || size > chip_window) ? chip_window : size;
}

}  // namespace

// The last return also takes offsets past the chip's end, so callers reduce the address to one
// chip first.
SectorSpan chip_sector_at(uint32_t offset)
{
    if (offset < 0x1F0000)
        return {offset & ~0xFFFFu, 0x10000};
    if (offset < 0x1F8000)
        return {0x1F0000, 0x8000};
    if (offset < 0x1FA000)
        return {0x1F8000, 0x2000};
    if (offset < 0x1FC000)
        return {0x1FA000, 0x2000};
    return {0x1FC000, 0x4000};
}

// Lines up the chip's top with the top of the 16-Mbit map, looks the sector up there and shifts it
// back. For a chip of 0x80000 bytes the shift is 0x180000: offset 0x79000 becomes 0x1F9000, in the
// sector at 0x1F8000, so the result is start 0x78000, size 0x2000.
SectorSpan retail_sector_at(uint32_t offset, uint32_t chip_size)
{
    const uint32_t shift = chip_window - chip_size;
    const SectorSpan s = chip_sector_at(offset + shift);
    return {s.start - shift, s.size};
}

int sector_index_at(uint32_t address)
{
    // 31 sectors of 64 KiB, then the boot sectors one by one.
    const uint32_t start = chip_sector_at(address % chip_window).start;
    int index = int(std::min<uint32_t>(start >> 16, 31));
    // Counts the boot sectors below start. Address 0x1FA000 begins at 31 and passes 0x1F0000 and
    // 0x1F8000, giving 33; 0x3FC000 gives 34 within its chip and 35 more for chip 1, so 69.
    for (uint32_t boot = 0x1F0000; boot < start; boot = boot + chip_sector_at(boot).size)
        ++index;
    return address < chip_window ? index : 35 + index;
}

Cartridge::Cartridge(const CartConfig& cart)
{
    configure(cart);
}

// Drops pending dirty marks and any erase under way. The armed weak cells, the worn cell and the
// erase counter carry over to the new cartridge.
void Cartridge::configure(const CartConfig& cart)
{
    cart_ = cart;
    size_t size = 0;
    if (cart_.kind == CartKind::flash) {
        // Any count but 1 becomes 2, which keeps chip indexes within chips_.
        cart_.flash_chips = cart_.flash_chips == 1 ? 1 : 2;
        size = size_t(cart_.flash_chips) * chip_window;
    } else if (cart_.kind == CartKind::retail) {
        cart_.chip_size = clamp_retail_size(cart_.chip_size);
        size = cart_.chip_size;
    }
    memory_.assign(size, 0xFF);
    chips_[0] = Chip{};
    chips_[1] = Chip{};
    weak_programmings_.assign(weak_.size(), 0);  // a new cartridge, new cells
    // Rounded up, so a last partial granule still has its mark.
    dirty_.assign((size + dirty_granule - 1) / dirty_granule, 0);
}

// The range excludes to, and marks cover whole granules: 0x1F8000 to 0x1FA000 marks granule 31,
// which stands for 0x1F0000 to 0x200000.
void Cartridge::mark_dirty(uint32_t from, uint32_t to)
{
    for (uint32_t g = from / dirty_granule; g < dirty_.size() && g * dirty_granule < to; ++g)
        dirty_[g] = 1;
}

// Clears the marks as it reads them, so the caller must keep the ranges if its write can fail.
// Adjacent granules join: 2 and 3 come out as the single range 0x20000 to 0x40000.
std::vector<std::pair<uint32_t, uint32_t>> Cartridge::take_dirty()
{
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t g = 0; g < dirty_.size(); ++g) {
        if (!dirty_[g])
            continue;
        dirty_[g] = 0;
        const uint32_t from = g * dirty_granule;
        const uint32_t to = std::min<uint32_t>(from + dirty_granule, uint32_t(memory_.size()));
        if (!ranges.empty() && ranges.back().second == from)
            ranges.back().second = to;
        else
            ranges.emplace_back(from, to);
    }
    return ranges;
}

// Leaves *offset untouched when it returns -1. Flash address 0x200010 is chip 1, offset 0x10; on a
// retail chip of 0x80000 bytes, 0x85555 is offset 0x5555, so commands work through the mirrors
// too.
int Cartridge::chip_for(uint32_t address, uint32_t* offset) const
{
    switch (cart_.kind) {
    case CartKind::flash:
        if (address >= memory_.size())
            return -1;  // past the last chip: nothing answers
        *offset = address % chip_window;
        return int(address / chip_window);
    case CartKind::retail:
        // A smaller chip does not see the upper address lines: it repeats.
        if (address >= chip_window)
            return -1;
        *offset = address % cart_.chip_size;
        return 0;
    case CartKind::none:
        break;
    }
    return -1;
}

bool Cartridge::is_protected(uint32_t offset) const
{
    if (cart_.kind != CartKind::retail)
        return false;
    const uint32_t start = retail_sector_at(offset, cart_.chip_size).start;
    // Compares sector starts for equality, so an entry of save_sectors frees a sector only when it
    // is exactly that sector's start.
    return std::find(cart_.save_sectors.begin(), cart_.save_sectors.end(), start) == cart_.save_sectors.end();
}

uint8_t Cartridge::plain_read(int chip, uint32_t address, uint32_t offset) const
{
    (void)address;
    const Chip& c = chips_[chip];
    // The four codes repeat every 4 bytes, and the status byte depends on the sector being read,
    // not on the one the command was sent to.
    if (c.mode == Mode::autoselect) {
        const uint8_t status = is_protected(offset) ? 0x01 : 0x00;
        const uint8_t id[4] = {cart_.manufacturer, cart_.device, status, cart_.type_code};
        return id[offset & 3];
    }
    return memory_[size_t(chip) * chip_window + offset];
}

uint8_t Cartridge::status_byte(bool toggle) const
{
    // DQ7 reads 0 until the erase is done, DQ3 shows the erase has begun,
    // DQ6 toggles with every read.
    return uint8_t(0x08 | (toggle ? 0x40 : 0x00));
}

// The byte that breaks a sequence is not tried as the start of a new one: after 0xAA twice at
// unlock_a the chip is idle and needs a fresh 0xAA. Bytes other than 0xF0 leave the mode as it
// was, autoselect included.
void Cartridge::break_sequence(Chip& c, uint8_t byte)
{
    c.step = Step::idle;
    if (byte == 0xF0)
        c.mode = Mode::read;
}

void Cartridge::write_cycle(uint32_t address, uint8_t byte)
{
    uint32_t offset = 0;
    const int chip = chip_for(address, &offset);
    if (chip < 0)
        return;
    Chip& c = chips_[chip];
    if (c.erasing)
        return;  // an erasing chip takes no command, reset included
    // Compared with the offset in the chip, so each chip follows its own sequence, whatever is
    // sent to the other.
    const bool at_a = offset == unlock_a, at_b = offset == unlock_b;
    switch (c.step) {
    case Step::idle:
        if (at_a && byte == 0xAA)
            c.step = Step::unlock1;
        else if (byte == 0xF0)
            c.mode = Mode::read;
        break;
    case Step::unlock1:
        if (at_b && byte == 0x55)
            c.step = Step::unlock2;
        else
            break_sequence(c, byte);
        break;
    case Step::unlock2:
        if (at_a && byte == 0xF0) {
            c.mode = Mode::read;
            c.step = Step::idle;
        } else if (at_a && byte == 0x90) {
            c.mode = Mode::autoselect;
            c.step = Step::idle;
        } else if (at_a && byte == 0x80) {
            c.step = Step::setup;
        } else {
            break_sequence(c, byte);
        }
        break;
    case Step::setup:
        if (at_a && byte == 0xAA)
            c.step = Step::setup_unlock1;
        else
            break_sequence(c, byte);
        break;
    case Step::setup_unlock1:
        if (at_b && byte == 0x55)
            c.step = Step::setup_unlock2;
        else
            break_sequence(c, byte);
        break;
    case Step::setup_unlock2:
        // The address of this last cycle picks the sector, so it is not checked against the unlock
        // offsets.
        if (byte != 0x30) {
            break_sequence(c, byte);
            break;
        }
        c.step = Step::idle;
        // A protected sector's erase is ignored: the chip goes back to read mode.
        if (cart_.kind == CartKind::none || is_protected(offset)) {
            c.mode = Mode::read;
            break;
        }
        {
            const SectorSpan s = cart_.kind == CartKind::retail ? retail_sector_at(offset, cart_.chip_size)
                                                                : chip_sector_at(offset);
            // Memory keeps its old bytes for now; finish_erase sets them to 0xFF.
            c.erasing = true;
            ++erases_started_;
            // Kept as a cartridge address so that finish_erase can index memory_ with it directly.
            c.sector = {uint32_t(chip) * chip_window + s.start, s.size};
            // A smaller retail chip's sector counts as its mirror at the top
            // of chip 0's window, where the 16-Mbit map has the same sector.
            last_erase_start_ =
                c.sector.start + (cart_.kind == CartKind::retail ? chip_window - cart_.chip_size : 0);
            c.status_reads = 0;
            c.toggle = false;
            c.started = std::chrono::steady_clock::now();
        }
        break;
    }
}

// Forces the worn cell's bits if it lies in the range from up to but not including to. With
// stuck_mask 0x01 and stuck_bits 0x00, an erased 0xFF becomes 0xFE.
void Cartridge::wear(uint32_t from, uint32_t to)
{
    if (stuck_at < 0 || uint64_t(stuck_at) < from || uint64_t(stuck_at) >= to ||
        size_t(stuck_at) >= memory_.size())
        return;
    uint8_t& cell = memory_[size_t(stuck_at)];
    cell = uint8_t((cell & ~stuck_mask) | (stuck_bits & stuck_mask));
}

void Cartridge::arm_weak_cells(const std::vector<WeakCell>& cells)
{
    weak_ = cells;
    // Has one entry per weak cell, in the same order; hold_weak_bits relies on the equal lengths.
    weak_programmings_.assign(cells.size(), 0);
}

uint8_t Cartridge::hold_weak_bits(uint32_t address, uint8_t before, uint8_t data, uint8_t after)
{
    for (size_t k = 0; k < weak_.size(); ++k) {
        if (weak_[k].address != address)
            continue;
        // Only a programming that asks one of its bits to go from 1 to 0
        // works the cell.
        const uint8_t clearing = uint8_t(before & ~data & weak_[k].mask);
        if (!clearing)
            continue;
        // With mask 0x80, takes_on 2 and 0x0F programmed over 0xFF, the first try counts 1 and
        // leaves 0x8F; the second counts 2 and leaves 0x0F.
        if (++weak_programmings_[k] < weak_[k].takes_on)
            after = uint8_t(after | clearing);
    }
    return after;
}

void Cartridge::finish_erase(Chip& c)
{
    std::memset(memory_.data() + c.sector.start, 0xFF, c.sector.size);
    // Must follow the memset, which would otherwise wipe out the stuck bits.
    wear(c.sector.start, c.sector.start + c.sector.size);
    mark_dirty(c.sector.start, c.sector.start + c.sector.size);
    c.erasing = false;
    c.mode = Mode::read;
    c.step = Step::idle;
}

uint8_t Cartridge::read_cycle(uint32_t address)
{
    uint32_t offset = 0;
    const int chip = chip_for(address, &offset);
    if (chip < 0)
        return 0xFF;  // nothing drives the bus
    Chip& c = chips_[chip];
    if (c.erasing) {
        const auto elapsed = std::chrono::steady_clock::now() - c.started;
        // With erase_reads 3 and erase_ms 0, three reads return 0x48, 0x08 and 0x48, and the
        // fourth ends the erase and returns data. Both conditions must hold, so while time is
        // short further reads keep toggling.
        const bool done = !erase_never_ends && c.status_reads >= cart_.erase_reads &&
                          elapsed >= std::chrono::milliseconds(cart_.erase_ms);
        if (!done) {
            ++c.status_reads;
            c.toggle = !c.toggle;
            return status_byte(c.toggle);
        }
        finish_erase(c);
    }
    return plain_read(chip, address, offset);
}

void Cartridge::read_window(uint32_t offset, uint8_t* buf, uint32_t n) const
{
    for (uint32_t i = 0; i < n;) {
        const uint32_t address = offset + i;
        uint32_t chip_offset = 0;
        const int chip = chip_for(address, &chip_offset);
        // Up to the end of this chip's window.
        const uint32_t run = std::min(n - i, chip_window - address % chip_window);
        if (chip < 0) {
            std::memset(buf + i, 0xFF, run);
        } else if (chips_[chip].erasing) {
            // Toggles a local copy, so a window read leaves the chip's own toggle and read count
            // alone.
            bool toggle = chips_[chip].toggle;
            for (uint32_t k = 0; k < run; ++k) {
                toggle = !toggle;
                buf[i + k] = status_byte(toggle);
            }
        } else if (chips_[chip].mode == Mode::autoselect) {
            for (uint32_t k = 0; k < run; ++k)
                buf[i + k] = plain_read(chip, address + k, chip_offset + k);
        } else if (cart_.kind == CartKind::retail) {
            for (uint32_t k = 0; k < run; ++k)
                buf[i + k] = memory_[(chip_offset + k) % cart_.chip_size];
        } else {
            // Only flash gets here, where the cartridge address is also the index in memory_, and
            // run stops at the chip's end.
            std::memcpy(buf + i, memory_.data() + address, run);
        }
        i += run;
    }
}

void Cartridge::program(uint32_t address, const uint8_t* data, uint32_t n)
{
    if (cart_.kind == CartKind::none)
        return;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = address + i;
        uint32_t offset = 0;
        const int chip = chip_for(a, &offset);
        if (chip < 0)
            continue;
        Chip& c = chips_[chip];
        // The byte is dropped without a sign to the caller, and the loop goes on, since later
        // bytes may fall in the other chip.
        if (c.erasing || c.mode != Mode::read)
            continue;
        // The adapter's own program cycles end any half-sent sequence.
        c.step = Step::idle;
        if (is_protected(offset))
            continue;  // protected cells stay as they were
        const size_t at = size_t(chip) * chip_window + offset;
        const uint8_t before = memory_[at];
        // Bits only go from 1 to 0, and a weak cell's not yet.
        memory_[at] = hold_weak_bits(uint32_t(at), before, data[i], uint8_t(before & data[i]));
        // Comes after the weak cells, so the stuck bits win where both faults share a cell.
        wear(uint32_t(at), uint32_t(at) + 1);
        // Programming that changes nothing, such as 0xFF over any byte, leaves nothing to write
        // back.
        if (memory_[at] != before)
            mark_dirty(uint32_t(at), uint32_t(at) + 1);
    }
}

// An index other than 0 or 1 gives false rather than reading past chips_.
bool Cartridge::erasing(int chip) const
{
    return chip >= 0 && chip < 2 && chips_[chip].erasing;
}

bool Cartridge::in_autoselect(int chip) const
{
    return chip >= 0 && chip < 2 && chips_[chip].mode == Mode::autoselect;
}

}  // namespace sim
