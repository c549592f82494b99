#include "sim/sim_adapter.h"

#include "cipher/blowfish.h"
#include "cipher/scramble.h"
#include "sim/block_check.h"
#include "sim/cart_file.h"
#include "sim/cart_model.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace sim {

namespace {

constexpr uint32_t status_answer_size = 2048;
constexpr uint32_t id_block_offset = 0x8000;
constexpr uint32_t id_block_size = 1024;
constexpr uint32_t status_file_size = id_block_offset + id_block_size;

enum class FileId { none, command, status, window };

bool same_name(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

uint32_t address_of(const uint8_t* block)
{
    return uint32_t(block[3]) | uint32_t(block[4]) << 8 | uint32_t(block[5]) << 16;
}

TraceEntry trace_of(const uint8_t* block, size_t n, bool refused, long batch)
{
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

}  // namespace

CartConfig flash_cart(uint8_t type_code)
{
    CartConfig c;
    c.type_code = type_code;
    return c;
}

CartConfig retail_cart(uint32_t chip_size, uint8_t manufacturer, uint8_t device)
{
    CartConfig c;
    c.kind = CartKind::retail;
    c.chip_size = chip_size;
    c.manufacturer = manufacturer;
    c.device = device;
    c.type_code = 0x00;
    return c;
}

CartConfig no_cart()
{
    CartConfig c;
    c.kind = CartKind::none;
    return c;
}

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
    bool removed = false;

    // Caller holds the lock. Counts one operation on the volume; false when
    // the adapter is gone (then the operation fails).
    bool begin_operation()
    {
        if (!owner)
            return false;
        check_removed();
        ++counters.operations;
        return !removed;
    }

    void check_removed()
    {
        const long limit = owner ? owner->faults.remove_after_ops : -1;
        if (limit >= 0 && counters.operations >= limit)
            removed = true;
    }

    void wait_latency(std::unique_lock<std::mutex>& lock)
    {
        const uint32_t us = owner ? owner->faults.latency_us : 0;
        if (us == 0)
            return;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        lock.lock();
    }

    FileId file_of(const std::string& path) const
    {
        if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0)
            return FileId::none;
        const char sep = path[root.size()];
        if (sep != '/' && sep != '\\')
            return FileId::none;
        const std::string name = path.substr(root.size() + 1);
        if (same_name(name, "CMD.CMD"))
            return FileId::command;
        if (same_name(name, "X-BRIDGE.DMP"))
            return FileId::status;
        if (same_name(name, "DUMP.ROM"))
            return FileId::window;
        return FileId::none;
    }

    // Reads the file at pos, like an uncached read: offset and length must
    // be multiples of 512; at the end what is left, then nothing.
    size_t read(FileId id, uint64_t& pos, uint8_t* buf, size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        wait_latency(lock);
        const bool alive = begin_operation();
        ++counters.reads;
        if (id == FileId::window)
            ++counters.window_reads;
        else
            ++counters.status_reads;
        if (!alive)
            return 0;
        if (pos % block_size != 0 || n % block_size != 0)
            return 0;  // what O_DIRECT answers with EINVAL
        uint64_t end = id == FileId::window ? cart_window : status_file_size;
        if (id == FileId::window) {
            if (cartridge.config().kind == CartKind::none)
                return 0;  // pulled out while the file was open
            const long cut = owner->faults.short_read_at;
            if (cut >= 0)
                end = std::min<uint64_t>(end, uint64_t(cut));
        }
        if (pos >= end)
            return 0;
        const size_t count = size_t(std::min<uint64_t>(n, end - pos));
        if (id == FileId::window) {
            cartridge.read_window(uint32_t(pos), buf, uint32_t(count));
        } else {
            for (size_t i = 0; i < count; ++i)
                buf[i] = status_byte_at(pos + i);
        }
        pos += count;
        return count;
    }

    uint8_t status_byte_at(uint64_t at) const
    {
        if (at < status_answer_size)
            return status[at];
        if (at >= id_block_offset && at < status_file_size) {
            const uint64_t i = at - id_block_offset;
            return i < owner->id_text.size() ? uint8_t(owner->id_text[i]) : 0;
        }
        return 0;
    }

    // One CMD.CMD write as the adapter carries it out.
    void run_batch(const uint8_t* data, size_t n, long batch)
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
            return;
        }
        cartridge.erase_never_ends = owner->faults.erase_never_ends;
        bool keyed = false;
        BlowfishContext ctx;
        for (size_t at = 0; at < n; at += block_size) {
            const uint8_t* block = data + at;
            const bool ok = check_block(block) == BlockVerdict::ok;
            ++counters.blocks_received;
            if (!ok)
                ++counters.blocks_refused;
            if (trace_on)
                trace.push_back(trace_of(block, block_size, !ok, batch));
            if (ok)
                run_block(block, ctx, keyed);
        }
        const auto changed = cartridge.take_dirty();
        if (!changed.empty())
            cart_file.write_back(cartridge.memory(), changed);
    }

    void run_block(const uint8_t* block, BlowfishContext& ctx, bool& keyed)
    {
        const uint32_t address = address_of(block);
        if (block[1] == group_key) {  // key fetch
            std::memset(status, 0, sizeof status);
            std::memcpy(status, owner->key, sizeof owner->key);
            return;
        }
        switch (block[2]) {
        case op_bus1:
            break;
        case op_write_byte:
            cartridge.write_cycle(address, block[6]);
            break;
        case op_read_byte:
            std::memset(status, 0, 1024);
            status[0] = cartridge.read_cycle(address);
            break;
        case op_write_data: {
            const uint32_t length = uint32_t(block[6] | block[7] << 8);
            uint8_t payload[max_data_length];
            std::memcpy(payload, block + 8, length);
            // The header arrives scrambled: every 8-byte block of bytes
            // 0..255 that this piece holds whole is decrypted first.
            for (uint32_t k = 0; k < 32; ++k) {
                const uint32_t start = 8 * k;
                if (start < address || start + 8 > address + length)
                    continue;
                if (!keyed) {
                    blowfish_init(ctx, owner->key, 8);
                    keyed = true;
                }
                unscramble_block(ctx, payload + (start - address));
            }
            cartridge.program(address, payload, length);
            break;
        }
        default:
            break;
        }
    }
};

namespace {

class SimFile : public host::File {
public:
    SimFile(std::shared_ptr<Adapter::Impl> impl, FileId id, uint64_t offset)
        : impl_(std::move(impl)), id_(id), pos_(offset)
    {
    }
    size_t read(uint8_t* buf, size_t n) override { return impl_->read(id_, pos_, buf, n); }

private:
    std::shared_ptr<Adapter::Impl> impl_;
    FileId id_;
    uint64_t pos_;
};

}  // namespace

Adapter::Adapter(const CartConfig& cart) : impl_(std::make_shared<Impl>(this, cart))
{
}

Adapter::~Adapter()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->owner = nullptr;
}

std::string Adapter::root() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->root;
}

void Adapter::set_root(const std::string& root)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->root = root;
}

void Adapter::set_faults(const Faults& f)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    faults = f;
}

void Adapter::set_key(const uint8_t k[8])
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::memcpy(key, k, sizeof key);
}

std::vector<uint8_t>& Adapter::memory()
{
    return impl_->cartridge.memory();
}

std::vector<uint8_t> Adapter::memory_copy(uint32_t at, uint32_t n) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const std::vector<uint8_t>& m = impl_->cartridge.memory();
    if (at >= m.size())
        return {};
    const size_t count = std::min<size_t>(n, m.size() - at);
    return std::vector<uint8_t>(m.begin() + at, m.begin() + at + count);
}

CartConfig Adapter::cart() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->cartridge.config();
}

void Adapter::set_cart(const CartConfig& cart)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->cartridge.configure(cart);
    impl_->cart_file = CartFile();
}

void Adapter::load_memory(const uint8_t* data, size_t n, uint32_t at)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<uint8_t>& m = impl_->cartridge.memory();
    if (at >= m.size())
        return;
    const size_t count = std::min(n, m.size() - at);
    std::memcpy(m.data() + at, data, count);
    impl_->cartridge.mark_dirty(at, uint32_t(at + count));
    const auto changed = impl_->cartridge.take_dirty();
    impl_->cart_file.write_back(m, changed);
}

bool Adapter::attach_cart_file(const std::string& path, std::string* error)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->cartridge.config().kind == CartKind::none) {
        if (error)
            *error = "No cartridge to keep in " + path;
        return false;
    }
    return impl_->cart_file.attach(path, impl_->cartridge.memory(), error);
}

std::string Adapter::cart_file_error() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->cart_file.last_error();
}

bool Adapter::chip_erasing(int chip) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->cartridge.erasing(chip);
}

bool Adapter::chip_in_autoselect(int chip) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->cartridge.in_autoselect(chip);
}

const std::vector<TraceEntry>& Adapter::trace() const
{
    return impl_->trace;
}

std::vector<TraceEntry> Adapter::trace_copy() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->trace;
}

void Adapter::clear_trace()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->trace.clear();
}

Counters Adapter::counters() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->counters;
}

void Adapter::reset_counters()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->counters = Counters{};
}

bool Adapter::removed() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->check_removed();
    return impl_->removed;
}

void Adapter::set_present(bool present)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->removed = !present;
    if (present)
        faults.remove_after_ops = -1;
}

bool Adapter::owns(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const std::string& root = impl_->root;
    if (path.size() < root.size() || path.compare(0, root.size(), root) != 0)
        return false;
    return path.size() == root.size() || path[root.size()] == '/' || path[root.size()] == '\\';
}

std::unique_ptr<host::File> Adapter::open_uncached(const std::string& path, uint64_t offset)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    const bool alive = impl_->begin_operation();
    ++impl_->counters.opens;
    if (!alive)
        return nullptr;
    const FileId id = impl_->file_of(path);
    if (id == FileId::none || id == FileId::command)
        return nullptr;
    if (id == FileId::window && impl_->cartridge.config().kind == CartKind::none)
        return nullptr;
    return std::make_unique<SimFile>(impl_, id, offset);
}

long long Adapter::write_in_place(const std::string& path, const uint8_t* buf, size_t n)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    if (!impl_->begin_operation())
        return -1;
    // Only the command file can be written; the adapter makes no other files.
    if (impl_->file_of(path) != FileId::command)
        return -1;
    const long index = impl_->counters.command_writes++;
    if (faults.fail_all_command_writes || index == faults.fail_command_write_at)
        return -1;
    if (index == faults.corrupt_batch_at && n >= block_size) {
        std::vector<uint8_t> copy(buf, buf + n);
        copy[block_size - 1] ^= 0x5A;  // the CRC no longer matches
        impl_->run_batch(copy.data(), n, index);
    } else {
        impl_->run_batch(buf, n, index);
    }
    return static_cast<long long>(n);
}

bool Adapter::rename_replace(const std::string& from, const std::string& to)
{
    (void)from;
    (void)to;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    impl_->begin_operation();
    return false;
}

bool Adapter::remove_file(const std::string& path)
{
    (void)path;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    impl_->begin_operation();
    return false;
}

}  // namespace sim
