// The simulated adapter: the adapter's firmware (its three files and the
// command blocks) and the cartridge behind it (flash chips or a retail ROM),
// reachable through the host layer as one removable volume.
#pragma once

#include "flash/chip_kinds.h"
#include "host/host.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

enum class CartKind {
    flash,  // rewritable cartridge: one or two 16-Mbit chips
    // An official cartridge: one chip of chip_size bytes, mirrored in chip
    // 0's window, whose sectors are protected (erases and programming of
    // them change nothing) but those of save_sectors.
    retail,
    none,  // no cartridge: DUMP.ROM cannot be opened
};

// Unless told otherwise, the cartridge of the first row of the program's
// chip table (chip_kinds): a rewritable one.
struct CartConfig {
    CartKind kind = CartKind::flash;
    uint8_t manufacturer = chip_kinds[0].manufacturer;
    uint8_t device = chip_kinds[0].device;
    uint8_t type_code = chip_kinds[0].type_low;         // byte 3 of the autoselect answer
    uint32_t chip_size = uint32_t(chip_kinds[0].size);  // retail only: 0x80000, 0x100000 or 0x200000
    // Retail only: the chip offsets at which the unprotected sectors start,
    // where the game keeps its save; none: every sector is protected. The
    // autoselect answer's byte 2 reads 0x01 in a protected sector, 0x00 in
    // one of these.
    std::vector<uint32_t> save_sectors;
    // Flash only: 2, or 1 for a cartridge with chip 0 alone, above which
    // the region reads 0xFF and ignores commands.
    int flash_chips = 2;
    // How an erase ends: this many status reads (read-byte commands on the
    // erasing chip) show DQ6 toggling; the next read once erase_ms have also
    // passed since the erase command finds the sector erased and reads data.
    // Window reads never move an erase on. Faults::erase_never_ends overrides.
    int erase_reads = 3;
    uint32_t erase_ms = 0;  // 0: reads alone decide
};

// A place on the cartridge that reads unreliably, as through dirty contacts.
// The reads of DUMP.ROM that cover address are counted from 0 (from the
// last set_faults or reset_counters); those from first_bad on, bad_reads of
// them (-1: all, the place never settles), deliver the byte at address
// changed, and changed differently on each such read, so that no two of
// them agree with each other or with the cartridge.
struct FlakySpot {
    uint32_t address = 0;
    long first_bad = 0;
    long bad_reads = -1;
};

// A weak cell: at cartridge address `address`, the bits of mask keep the
// value 1 through the programmings that try to turn them to 0 until the
// takes_on-th (counted from the last set_faults, over erases too: an erase
// does not make the cell any stronger), which takes them as usual. Other
// bits of the byte program as usual.
struct WeakCell {
    uint32_t address = 0;
    uint8_t mask = 0;
    int takes_on = 2;
};
inline bool operator==(const WeakCell& a, const WeakCell& b)
{
    return a.address == b.address && a.mask == b.mask && a.takes_on == b.takes_on;
}
inline bool operator!=(const WeakCell& a, const WeakCell& b)
{
    return !(a == b);
}

// Faults on demand. Operations are counted from the adapter's creation (or
// the last reset_counters): every open, read, write or size query the host
// layer makes on the volume is one operation, failed ones included.
struct Faults {
    long remove_after_ops = -1;       // volume disappears once this many operations have run
    long short_read_at = -1;          // DUMP.ROM reads deliver nothing from this offset on
    long fail_command_write_at = -1;  // the nth CMD.CMD write (0-based) fails (nothing written)
    bool fail_all_command_writes = false;
    bool erase_never_ends = false;  // DQ6 keeps toggling for ever
    long corrupt_batch_at = -1;     // the nth CMD.CMD write arrives with a bad CRC in its first block
    std::vector<FlakySpot> flaky;   // places that read unreliably
    // A batch lost on the way: its write succeeds, nothing of it is carried
    // out, and nothing tells the program. lose_batch_at is the nth CMD.CMD
    // write (0-based, as command_writes counts them) or, with
    // lose_command_byte set, the nth write holding a write-byte block with
    // that byte (0x90 autoselect, 0xF0 reset, 0x80 erase setup, 0x30 sector
    // erase), counted among the writes that reached the adapter since the
    // last set_faults or reset_counters.
    // lose_batch_count batches are lost from there on (in a row, or of
    // those holding the byte).
    long lose_batch_at = -1;
    int lose_command_byte = -1;
    long lose_batch_count = 1;
    uint32_t latency_us = 0;  // added to every operation
    // An adapter that stops answering: once this many operations have run,
    // each one more takes a minute before it comes back.
    long stall_after_ops = -1;
    long claimed_by = -1;  // claims refused as if this process held the adapter (0: unnamed)
    // A worn cell: at cartridge address stuck_at, the bits of stuck_mask
    // keep the value they have in stuck_bits whatever is programmed or
    // erased (a bit stuck at 1 never programs to 0, one stuck at 0 never
    // erases to 1). load_memory is not affected.
    long stuck_at = -1;
    uint8_t stuck_mask = 0;
    uint8_t stuck_bits = 0;
    std::vector<WeakCell> weak;  // cells that take their bits late
    // A cartridge pulled, or another one put in, while the program reads:
    // just before the swap_at_window_read-th read call on DUMP.ROM (0-based,
    // counted from the last set_faults or reset_counters), the slot takes
    // swap_cart holding swap_memory from address 0, or is left empty when
    // swap_cart is none: then the window reads 0xFF throughout, as a real
    // slot does once its cartridge is pulled. Nothing else tells the program.
    long swap_at_window_read = -1;
    CartConfig swap_cart = [] {
        CartConfig none;
        none.kind = CartKind::none;
        return none;
    }();
    std::vector<uint8_t> swap_memory;
};

// The kinds of cartridge, ready made.
CartConfig flash_cart(uint8_t type_code = chip_kinds[0].type_low);
CartConfig one_chip_flash_cart(uint8_t type_code = chip_kinds[0].type_low);
CartConfig retail_cart(uint32_t chip_size, uint8_t manufacturer, uint8_t device);
CartConfig no_cart();
// An official cartridge of chip_size bytes with its save in one 8 KiB
// sector (the first 8 KiB sector of the chip's top 64 KiB); codes 0x98 and
// the device code of that size (0x2F, 0x2C, 0xAB).
CartConfig official_cart(uint32_t chip_size = 0x200000);
constexpr uint32_t official_save_offset_from_top = 0x8000;  // chip_size - 0x8000 is the save

// One command block as received.
struct TraceEntry {
    uint8_t group;
    uint8_t opcode;
    uint32_t address;  // bytes 3-5
    uint8_t byte;      // byte 6 (write byte)
    uint16_t length;   // bytes 6-7 (data write)
    bool refused;      // signature, CRC, opcode or length wrong, or an incomplete batch: not executed
    long batch = 0;    // which CMD.CMD write (0-based, as command_writes counts) carried it
};

struct Counters {
    long operations = 0;
    long command_writes = 0;  // writes of CMD.CMD
    long blocks_received = 0;
    long blocks_refused = 0;
    long opens = 0;         // uncached opens on the volume
    long reads = 0;         // read calls on the volume
    long window_reads = 0;  // read calls on DUMP.ROM
    long status_reads = 0;  // read calls on X-BRIDGE.DMP
    // What a real adapter would spend time on (see bench/cost_model.h).
    long long bytes_read = 0;        // delivered by read calls on the volume
    long long bytes_written = 0;     // taken by CMD.CMD writes
    long long bytes_programmed = 0;  // payload of data-write blocks carried out
    long erase_batches = 0;          // CMD.CMD writes that started a sector erase
    // Erases started per sector of the chips, in address order: 0..34 chip
    // 0, 35..69 chip 1 (a retail cartridge erases nothing).
    std::array<long, 70> sector_erases{};
    long batches_lost = 0;  // CMD.CMD writes taken and lost (Faults::lose_batch_at)
};

// Thread safety: every file service and every accessor below takes the
// adapter's lock, so a test may inspect the adapter while a job runs. The
// public fields are read under that lock too; change them before a job
// starts, or while one runs through set_faults / set_key.
class Adapter {
public:
    explicit Adapter(const CartConfig& cart = CartConfig{});
    ~Adapter();
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    // Volume the adapter shows up as.
    std::string root() const;                // "/kestrel-sim/NGP" (sim-only path, never on disk)
    void set_root(const std::string& root);  // e.g. for a second adapter on one host
    std::string label = "NGP-SIM";
    std::string id_text = "NGP-X V1.0 SIM";  // at X-BRIDGE.DMP 0x8000
    uint8_t key[8] = {0x4B, 0x65, 0x73, 0x74, 0x72, 0x65, 0x6C, 0x21};

    Faults faults;
    // The first read in the second chip, as a real adapter may serve it:
    // a read call on DUMP.ROM that delivers bytes at or above 0x200000 and
    // either starts below 0x200000 or follows a read call (the last one that
    // delivered anything) that lay wholly below it hands out, for those
    // bytes, the bytes the previous read call delivered, from their start
    // and repeated as often as needed (zeros before the first read: at
    // power-up the window is in chip 0). Its bytes below 0x200000 are true.
    // Only DUMP.ROM reads move the window: status reads and command batches
    // do not, nor does a read that delivers nothing. On by default; tests
    // of the plain case turn it off.
    bool stale_second_chip_read = true;
    // Every received block kept in trace(): off, since it grows with every
    // batch; only tests that read the trace turn it on.
    bool trace_enabled = false;
    void set_faults(const Faults& f);
    void set_key(const uint8_t k[8]);

    // Cartridge memory, as the chips hold it (4 MiB for a flash cartridge,
    // chip_size for a retail one). The reference is for use while no job
    // runs; memory_copy is safe at any time.
    std::vector<uint8_t>& memory();
    std::vector<uint8_t> memory_copy(uint32_t at = 0, uint32_t n = 0xFFFFFFFF) const;
    CartConfig cart() const;
    // New cartridge, erased (0xFF); a cartridge file attached before is let go.
    void set_cart(const CartConfig& cart);
    // Puts bytes straight into the chips (no programming rules), and into
    // the cartridge file when one is attached.
    void load_memory(const uint8_t* data, size_t n, uint32_t at = 0);
    // Virtual cartridge file: loaded now and again with every claim,
    // written back after every batch that changed the cartridge. Created
    // erased when missing, with the marker that makes it the simulator's
    // (sim/cart_file.h). A file without the marker, or one that cannot be
    // written, is only read: loaded once, it holds the cartridge, and what
    // is written to the cartridge stays in memory. A batch whose change
    // cannot be written back to a file that takes them is undone and its
    // write of CMD.CMD fails.
    bool attach_cart_file(const std::string& path, std::string* error);
    std::string cart_file_error() const;  // last failed write-back, empty when none
    // Whether the attached file takes what is written to the cartridge;
    // when not, whether the simulator made it and, if it did, why it cannot
    // be written.
    struct CartFileUse {
        bool written = true;
        bool made_by_simulator = true;
        std::string reason;
    };
    CartFileUse cart_file_use() const;

    // For each of faults.weak, in its order: the programmings that tried to
    // turn its bits to 0 so far.
    std::vector<int> weak_cell_programmings() const;

    // What the chips are doing (chip 0 or 1).
    bool chip_erasing(int chip) const;
    bool chip_in_autoselect(int chip) const;

    // The blocks received while trace_enabled was on.
    const std::vector<TraceEntry>& trace() const;  // while no job runs
    std::vector<TraceEntry> trace_copy() const;
    void clear_trace();
    Counters counters() const;
    void reset_counters();
    bool removed() const;
    // Plugs the adapter back in (or pulls it); plugging in also drops
    // faults.remove_after_ops.
    void set_present(bool present);

    // File services for the volume's three files (used by SimHost).
    bool owns(const std::string& path) const;
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset);
    // A batch the cartridge file cannot keep fails with that file and the
    // system's reason in *failure.
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             host::WriteFailure* failure = nullptr);
    // A job's claim (used by SimHost). With a cartridge file it is a lock on
    // that file, so processes sharing the virtual cartridge are kept apart as
    // with a real adapter, and the cartridge is loaded from the file again:
    // another process may have changed it. Without a file the adapter is
    // this process's own and every claim is granted.
    host::ClaimResult claim();
    // What path on the volume names: its root folder, one of its three
    // files, or nothing. Only looked at, not counted as an operation.
    host::PathKind path_kind(const std::string& path) const;
    // The sizes the volume's files show (CMD.CMD: what the last batch left).
    bool file_size(const std::string& path, uint64_t* size, std::string* reason);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Host with the adapter's volume; every other path goes to the base host
// (the native one by default), so ROM files are real files.
class SimHost : public host::Host {
public:
    explicit SimHost(Adapter& adapter, host::Host* base = nullptr);
    std::vector<host::Volume> removable_volumes() override;
    std::unique_ptr<host::File> open_uncached(const std::string& path, uint64_t offset,
                                              std::string* reason) override;
    std::unique_ptr<host::File> open_adapter_file(const std::string& path, uint64_t offset,
                                                  std::string* reason) override;
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             host::WriteFailure* failure) override;
    // The adapter's volume takes no files but its command file. A simulated
    // adapter's volume is not on disk: only its own paths lie on it.
    std::unique_ptr<host::OutputFile> create_output(const std::string& path, bool in_folder,
                                                    const std::string& adapter_root,
                                                    std::string* reason) override;
    host::ClaimResult claim_adapter(const std::string& root) override;
    // The adapter's volume: its root folder and its three files.
    host::PathKind path_kind(const std::string& path) override;
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override;

    // More volumes, listed in this order (position -1: at the end): another
    // adapter (give it its own root), or a plain volume whose files are the
    // base host's files under volume.root (a folder standing in for a stick).
    void add_adapter(Adapter& adapter, int position = -1);
    void add_volume(const host::Volume& volume, int position = -1);

private:
    struct Entry {
        Adapter* adapter;  // nullptr for a plain volume
        host::Volume plain;
    };
    Adapter* owner_of(const std::string& path) const;
    void insert(const Entry& e, int position);

    std::vector<Entry> entries_;
    host::Host* base_;
};

// A demo cartridge of our own: a valid header with our own title and a
// small program image, for --simulate without CART.
std::vector<uint8_t> demo_cart_image();
// The official demo cartridge, as --simulate=official holds it: an
// official_cart of chip_size with the demo image in the game's sectors and
// a save of its own in the save sector.
void load_official_demo(Adapter& adapter, uint32_t chip_size = 0x200000);

}  // namespace sim
