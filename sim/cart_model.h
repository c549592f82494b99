// The cartridge behind the adapter: flash chips with their command state
// machines, or a read-only retail chip, and the memory they hold. Not
// locked: the adapter serialises every call.
#pragma once

#include "sim/sim_adapter.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace sim {

constexpr uint32_t chip_window = 0x200000;         // one chip's share of the bus
constexpr uint32_t cart_window = 2 * chip_window;  // DUMP.ROM's size
constexpr uint32_t dirty_granule = 0x10000;

// A chip's own sector geometry (top boot block), as an offset in the chip.
// The chip has it in silicon; the program's sector table is a separate
// piece so that a fault in one does not hide in the other.
struct SectorSpan {
    uint32_t start;
    uint32_t size;
};
SectorSpan chip_sector_at(uint32_t offset);
// The sector of a retail chip of chip_size bytes (its map is the 16-Mbit
// one with the top 64 KiB at its own top), as an offset in the chip.
SectorSpan retail_sector_at(uint32_t offset, uint32_t chip_size);
// Which of the 70 sectors of both chips holds cartridge address (below 4
// MiB), in address order.
int sector_index_at(uint32_t address);

class Cartridge {
public:
    explicit Cartridge(const CartConfig& cart);

    void configure(const CartConfig& cart);  // new cartridge, erased
    const CartConfig& config() const { return cart_; }
    std::vector<uint8_t>& memory() { return memory_; }
    void mark_dirty(uint32_t from, uint32_t to);

    // A write cycle on the bus (group 0x08 op 0x02).
    void write_cycle(uint32_t address, uint8_t byte);
    // A read cycle on the bus (group 0x08 op 0x03): a status read of an
    // erasing chip, which is what moves the erase on.
    uint8_t read_cycle(uint32_t address);
    // Bytes the window file shows from offset (clipped to cart_window by the
    // caller); reads here do not move an erase on.
    void read_window(uint32_t offset, uint8_t* buf, uint32_t n) const;
    // The adapter programs n bytes from address (group 0x08 op 0x04).
    void program(uint32_t address, const uint8_t* data, uint32_t n);

    bool erasing(int chip) const;
    bool in_autoselect(int chip) const;

    // Ranges [first, second) changed since the last call, merged.
    std::vector<std::pair<uint32_t, uint32_t>> take_dirty();

    bool erase_never_ends = false;
    // The worn cell of Faults (stuck_at < 0: none).
    long stuck_at = -1;
    uint8_t stuck_mask = 0;
    uint8_t stuck_bits = 0;
    // The weak cells of Faults, with their programmings counted from here.
    void arm_weak_cells(const std::vector<WeakCell>& cells);
    const std::vector<WeakCell>& weak_cells() const { return weak_; }
    const std::vector<int>& weak_programmings() const { return weak_programmings_; }
    // Sector erases started so far, on either chip, and where the last one
    // started (its sector's first address; a smaller retail chip's sector
    // as its mirror at the top of chip 0's window).
    long erases_started() const { return erases_started_; }
    uint32_t last_erase_start() const { return last_erase_start_; }

private:
    enum class Mode { read, autoselect };
    enum class Step { idle, unlock1, unlock2, setup, setup_unlock1, setup_unlock2 };
    struct Chip {
        Mode mode = Mode::read;
        Step step = Step::idle;
        bool erasing = false;
        SectorSpan sector{0, 0};  // absolute cartridge addresses
        int status_reads = 0;
        bool toggle = false;
        std::chrono::steady_clock::time_point started;
    };

    // Which chip answers address, and the address the chip itself sees;
    // -1 when nothing answers.
    int chip_for(uint32_t address, uint32_t* offset) const;
    uint8_t plain_read(int chip, uint32_t address, uint32_t offset) const;
    uint8_t status_byte(bool toggle) const;
    // Whether the chip refuses to erase or program the cell at offset: a
    // retail chip's sectors but its save sectors.
    bool is_protected(uint32_t offset) const;
    void break_sequence(Chip& c, uint8_t byte);
    void finish_erase(Chip& c);
    void wear(uint32_t from, uint32_t to);
    // The byte a programming leaves at address: after, with the bits a weak
    // cell there does not take yet set back to 1 (before held them).
    uint8_t hold_weak_bits(uint32_t address, uint8_t before, uint8_t data, uint8_t after);

    CartConfig cart_;
    std::vector<uint8_t> memory_;
    Chip chips_[2];
    std::vector<uint8_t> dirty_;
    long erases_started_ = 0;
    uint32_t last_erase_start_ = 0;
    std::vector<WeakCell> weak_;
    std::vector<int> weak_programmings_;
};

}  // namespace sim
