// The simulated adapter: the adapter's firmware (its three files and the
// command blocks) and the cartridge behind it (flash chips or a retail ROM),
// reachable through the host layer as one removable volume.
#pragma once

#include "device/host.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

enum class CartKind {
    flash,   // rewritable cartridge: two 16-Mbit chips, 0x98 0x2F
    retail,  // one read-only chip of chip_size bytes, mirrored in chip 0's window
    none,    // no cartridge: DUMP.ROM cannot be opened
};

struct CartConfig {
    CartKind kind = CartKind::flash;
    uint8_t manufacturer = 0x98;
    uint8_t device = 0x2F;
    uint8_t type_code = 0x85;       // byte 3 of the autoselect answer
    uint32_t chip_size = 0x200000;  // retail only: 0x80000, 0x100000 or 0x200000
    // How an erase ends: after this many status reads of the erasing chip...
    int erase_reads = 3;
    // ...and at least this long after the erase command (0: reads alone).
    uint32_t erase_ms = 0;
};

// Faults on demand. Operations are counted from the adapter's creation (or
// the last reset_counters): every open, read and write the host layer makes
// on the volume is one operation.
struct Faults {
    long remove_after_ops = -1;         // volume disappears once this many operations have run
    long short_read_at = -1;            // DUMP.ROM reads deliver nothing from this offset on
    long fail_command_write_at = -1;    // the nth CMD.CMD write (0-based) fails (nothing written)
    bool fail_all_command_writes = false;
    bool erase_never_ends = false;      // DQ6 keeps toggling for ever
    long corrupt_batch_at = -1;         // the nth CMD.CMD write arrives with a bad CRC in its first block
    uint32_t latency_us = 0;            // added to every operation
};

// One command block as received.
struct TraceEntry {
    uint8_t group;
    uint8_t opcode;
    uint32_t address;  // bytes 3-5
    uint8_t byte;      // byte 6 (write byte)
    uint16_t length;   // bytes 6-7 (data write)
    bool refused;      // signature, CRC or opcode wrong: not executed
};

struct Counters {
    long operations = 0;
    long command_writes = 0;     // writes of CMD.CMD
    long blocks_received = 0;
    long blocks_refused = 0;
    long opens = 0;              // uncached opens on the volume
    long reads = 0;              // read calls on the volume
    long window_reads = 0;       // read calls on DUMP.ROM
    long status_reads = 0;       // read calls on X-BRIDGE.DMP
};

class Adapter {
public:
    explicit Adapter(const CartConfig& cart = CartConfig{});

    // Volume the adapter shows up as.
    std::string root() const;           // "/kestrel-sim/NGP" (sim-only path, never on disk)
    std::string label = "NGP-SIM";
    std::string id_text = "NGP-X V1.0 SIM";  // at X-BRIDGE.DMP 0x8000
    uint8_t key[8] = {0x4B, 0x65, 0x73, 0x74, 0x72, 0x65, 0x6C, 0x21};

    Faults faults;
    bool trace_enabled = true;

    // Cartridge memory, as the chips hold it (4 MiB for a flash cartridge,
    // chip_size for a retail one).
    std::vector<uint8_t>& memory();
    void set_cart(const CartConfig& cart);        // new cartridge, erased (0xFF)
    void load_memory(const uint8_t* data, size_t n, uint32_t at = 0);
    // Virtual cartridge file: loaded now, written back after every batch
    // that changed the cartridge. Created erased when missing.
    bool attach_cart_file(const std::string& path, std::string* error);

    const std::vector<TraceEntry>& trace() const;
    void clear_trace();
    Counters counters() const;
    void reset_counters();
    bool removed() const;

    // File services for the volume's three files (used by SimHost).
    bool owns(const std::string& path) const;
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset);
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Host with the adapter's volume; every other path goes to the base host
// (the native one by default), so ROM files are real files.
class SimHost : public host::Host {
public:
    explicit SimHost(Adapter& adapter, host::Host* base = nullptr);
    std::vector<host::Volume> removable_volumes() override;
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset) override;
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n) override;
    bool rename_replace(const std::string& from, const std::string& to) override;
    bool remove_file(const std::string& path) override;

private:
    Adapter& adapter_;
    host::Host* base_;
};

// A demo cartridge of our own: a valid header with our own title and a
// small program image, for --simulate without CART.
std::vector<uint8_t> demo_cart_image();

}  // namespace sim
