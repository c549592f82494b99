// The simulated adapter's public face: the kinds of cartridge, and the
// accessors tests and the device choice use to set it up and inspect it.
#include "sim/sim_adapter.h"

#include "sim/adapter_impl.h"

#include <algorithm>
#include <cstring>

namespace sim {

// All but the type code keeps CartConfig's defaults, two chips included.
CartConfig flash_cart(uint8_t type_code)
{
    CartConfig c;
    c.type_code = type_code;
    return c;
}

CartConfig one_chip_flash_cart(uint8_t type_code)
{
    CartConfig c = flash_cart(type_code);
    c.flash_chips = 1;
    return c;
}

// save_sectors stays empty, so each sector is protected until the caller names some.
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

// Sizes other than 0x100000 and 0x80000 get the device code 0x2F.
CartConfig official_cart(uint32_t chip_size)
{
    uint8_t device = 0x2F;
    if (chip_size == 0x100000)
        device = 0x2C;
    else if (chip_size == 0x80000)
        device = 0xAB;
    CartConfig c = retail_cart(chip_size, 0x98, device);
    // Must be the exact start of a sector for the cartridge to unprotect it: 0x1F8000 on a chip of
    // 0x200000 bytes, 0x78000 on one of 0x80000.
    c.save_sectors = {chip_size - official_save_offset_from_top};
    return c;
}

CartConfig no_cart()
{
    CartConfig c;
    c.kind = CartKind::none;
    return c;
}

Adapter::Adapter(const CartConfig& cart) : impl_(std::make_shared<Impl>(this, cart)) {}

// Impl is held by shared_ptr and may outlive the adapter, so its pointer back is cleared under the
// lock. The lock is released before impl_ itself is destroyed.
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

// Restarts the counts that belong to the faults, but not impl_->counters: faults placed by
// operation or command write number still count from the last reset_counters.
void Adapter::set_faults(const Faults& f)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    faults = f;
    impl_->cartridge.arm_weak_cells(f.weak);
    impl_->flaky_reads.clear();
    impl_->batches_holding_lost_command = 0;
    impl_->swap_window_reads = 0;
    impl_->slot_emptied = false;
}

void Adapter::set_key(const uint8_t k[8])
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // sizeof key is the member array's 8 bytes; k is a mere pointer here, despite its declaration.
    std::memcpy(key, k, sizeof key);
}

// Takes no lock, as it would be released before the caller used the reference. A later set_cart
// refills the vector and may change its size.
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
    // Clips to what is there: the default n of 0xFFFFFFFF gives everything from at to the end.
    const size_t count = std::min<size_t>(n, m.size() - at);
    return std::vector<uint8_t>(m.begin() + at, m.begin() + at + count);
}

// The result has one count per entry of faults.weak in either case.
std::vector<int> Adapter::weak_cell_programmings() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<int> counts = impl_->cartridge.weak_programmings();
    // Faults set straight on the field reach the cartridge with the next batch.
    if (impl_->cartridge.weak_cells() != faults.weak)
        counts.assign(faults.weak.size(), 0);
    return counts;
}

// Gives the settings after configure adjusted them: a retail chip_size of 0 comes back as
// 0x200000.
CartConfig Adapter::cart() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->cartridge.config();
}

void Adapter::set_cart(const CartConfig& cart)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->cartridge.configure(cart);
    // Letting the old file go keeps the new, erased cartridge from being written over its
    // contents.
    impl_->cart_file = CartFile();
    impl_->slot_emptied = false;
}

void Adapter::load_memory(const uint8_t* data, size_t n, uint32_t at)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<uint8_t>& m = impl_->cartridge.memory();
    if (at >= m.size())
        return;
    const size_t count = std::min(n, m.size() - at);
    std::memcpy(m.data() + at, data, count);
    // Marks whole granules, so 0x2000 bytes loaded at 0x1F8000 write back 0x1F0000 to 0x200000.
    // take_dirty also collects marks left from before, and they go to the file with these.
    impl_->cartridge.mark_dirty(at, uint32_t(at + count));
    const auto changed = impl_->cartridge.take_dirty();
    // The result is not passed on; a failure shows through cart_file_error.
    impl_->cart_file.write_back(m, changed);
}

bool Adapter::attach_cart_file(const std::string& path, std::string* error)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Without a cartridge memory is empty, so there is nothing to load or keep.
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

Adapter::CartFileUse Adapter::cart_file_use() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const CartFile& file = impl_->cart_file;
    // With no file, or with one that takes writes, the defaults stand: written, made by the
    // simulator, no reason.
    if (!file.attached() || file.writable())
        return {};
    return {false, file.made_by_simulator(), file.read_only_reason()};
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

// Unlocked for the same reason as memory(); trace_copy is the one to use during a job.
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

// Also restarts the counts that place flaky reads, lost batches and the cartridge swap. Weak cell
// counts and an emptied slot stay as they are.
void Adapter::reset_counters()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->counters = Counters{};
    impl_->flaky_reads.clear();
    impl_->batches_holding_lost_command = 0;
    impl_->swap_window_reads = 0;
}

bool Adapter::removed() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Runs before the flag is read, so a change it makes is already in the answer.
    impl_->check_removed();
    return impl_->removed;
}

void Adapter::set_present(bool present)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->removed = !present;
    // The operation count is not reset here, so a limit already passed would still be passed after
    // plugging in.
    if (present)
        faults.remove_after_ops = -1;
}

}  // namespace sim
