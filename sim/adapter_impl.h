// The simulated adapter's state behind sim::Adapter, shared by the files
// that make it up: the volume and its faults (sim_volume.cpp), the firmware
// carrying out a command batch (firmware.cpp) and the accessors
// (sim_adapter.cpp). Every member is used with mutex held.
#pragma once

#include "sim/cart_file.h"
#include "sim/cart_model.h"
#include "sim/sim_adapter.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// X-BRIDGE.DMP: the answer to the last command, then the identification.
constexpr uint32_t status_answer_size = 2048;
constexpr uint32_t id_block_offset = 0x8000;
constexpr uint32_t id_block_size = 1024;
constexpr uint32_t status_file_size = id_block_offset + id_block_size;

enum class FileId { none, command, status, window };

struct Adapter::Impl {
    explicit Impl(Adapter* a, const CartConfig& cart) : owner(a), cartridge(cart) {}

    std::mutex mutex;
    Adapter* owner;  // cleared when the adapter goes away
    std::string root = "/kestrel-sim/NGP";
    Cartridge cartridge;
    CartFile cart_file;
    uint8_t status[status_answer_size] = {};
    std::vector<TraceEntry> trace;
    Counters counters;
    // Reads so far that covered each of owner->faults.flaky, in its order.
    std::vector<long> flaky_reads;
    bool removed = false;
    uint64_t command_file_bytes = 0;  // what the last CMD.CMD write left
    // Writes holding Faults::lose_command_byte that reached the adapter.
    long batches_holding_lost_command = 0;
    // The window's last read (Adapter::stale_second_chip_read).
    std::vector<uint8_t> last_window_read;
    bool window_in_second_chip = false;
    // Faults::swap_at_window_read: DUMP.ROM read calls counted for it, and
    // whether the slot was emptied by it (the window then reads 0xFF).
    long swap_window_reads = 0;
    bool slot_emptied = false;

    // The volume (sim_volume.cpp).
    // Counts one operation on the volume; false when the adapter is gone
    // (then the operation fails).
    bool begin_operation();
    void check_removed();
    // Sleeps faults.latency_us with the lock let go.
    void wait_latency(std::unique_lock<std::mutex>& lock);
    FileId file_of(const std::string& path) const;
    // Reads the file at pos, like an uncached read: offset and length must
    // be multiples of 512; at the end what is left, then nothing.
    size_t read(FileId id, uint64_t& pos, uint8_t* buf, size_t n);
    uint8_t status_byte_at(uint64_t at) const;
    // Faults::flaky on a DUMP.ROM read of count bytes at pos.
    void shake_flaky_spots(uint64_t pos, uint8_t* buf, size_t count);
    // Carries out Faults::swap_at_window_read once its read call has come.
    void swap_when_due();
    // Serves the bytes of a window read at pos that the adapter hands out
    // stale, and remembers the read for the next one.
    void pass_second_chip_crossing(uint64_t pos, uint8_t* buf, size_t count);
    // Whether the CMD.CMD write index (n bytes at data) is lost on the way.
    bool batch_lost(long index, const uint8_t* data, size_t n);

    // The firmware (firmware.cpp): one CMD.CMD write as the adapter carries
    // it out. False when its change of the cartridge could not be kept in
    // the cartridge file: the cartridge is then what the file holds, as if
    // the batch never came.
    bool run_batch(const uint8_t* data, size_t n, long batch);
};

}  // namespace sim
