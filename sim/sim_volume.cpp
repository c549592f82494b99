// The adapter's volume: its three files (CMD.CMD, X-BRIDGE.DMP, DUMP.ROM),
// their reads and writes, and the faults the volume shows (removal, short
// reads, places that read unreliably, failed or corrupted command writes,
// latency), and its claim.
#include "sim/adapter_impl.h"
#include "sim/block_check.h"

#include "host/file_lock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

namespace sim {

namespace {

bool same_name(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    // The casts to unsigned char keep bytes of 0x80 and above in the range toupper accepts; a
    // negative char passed to it is undefined behaviour.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An open file of the volume. The shared pointer keeps the volume's state alive while the file is
// open, and Impl::read advances pos_ by reference, so each read goes on where the last one ended.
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

// Starts one operation; the caller holds the mutex. The limit is tested before the count goes up:
// with remove_after_ops at 3, the operations that find the count at 0, 1 and 2 succeed and the
// next one fails. Operations after the removal are still counted.
bool Adapter::Impl::begin_operation()
{
    if (!owner)
        return false;
    check_removed();
    ++counters.operations;
    return !removed;
}

// Sets removed but does not clear it, so raising the limit afterwards does not bring the volume
// back by itself.
void Adapter::Impl::check_removed()
{
    const long limit = owner ? owner->faults.remove_after_ops : -1;
    if (limit >= 0 && counters.operations >= limit)
        removed = true;
}

// Sleeps with the mutex released, so other threads can use the volume meanwhile. State may change
// during the sleep, which is why callers wait first and call begin_operation once the lock is held
// again.
void Adapter::Impl::wait_latency(std::unique_lock<std::mutex>& lock)
{
    uint32_t us = owner ? owner->faults.latency_us : 0;
    const long stall = owner ? owner->faults.stall_after_ops : -1;
    // A stall replaces the set latency with one minute. With stall_after_ops at 5, operations wait
    // that long once five have been counted.
    if (stall >= 0 && counters.operations >= stall)
        us = 60000000;
    if (us == 0)
        return;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    lock.lock();
}

FileId Adapter::Impl::file_of(const std::string& path) const
{
    // Requires at least one character after the separator, which also makes path[root.size()]
    // valid below. The root must match exactly, while the file names match in either case.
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

// Returns 0 alike for removal, misalignment, a missing cartridge and the end of the file, and in
// those cases leaves pos where it was.
size_t Adapter::Impl::read(FileId id, uint64_t& pos, uint8_t* buf, size_t n)
{
    std::unique_lock<std::mutex> lock(mutex);
    wait_latency(lock);
    const bool alive = begin_operation();
    ++counters.reads;
    // Counting and the swap come before the checks that can end the read, so a window read that
    // then returns 0 still counts towards swap_at_window_read.
    if (id == FileId::window) {
        ++counters.window_reads;
        swap_when_due();
    } else {
        ++counters.status_reads;
    }
    if (!alive)
        return 0;
    if (pos % block_size != 0 || n % block_size != 0)
        return 0;  // what O_DIRECT answers with EINVAL
    uint64_t end = id == FileId::window ? cart_window : status_file_size;
    if (id == FileId::window) {
        if (cartridge.config().kind == CartKind::none)
            return 0;  // pulled out while the file was open
        // The cut is an offset in the window, not a length: with 1000, a longer read from 0 gets
        // 1000 bytes and one starting at or past 1000 gets none.
        const long cut = owner->faults.short_read_at;
        if (cut >= 0)
            end = std::min<uint64_t>(end, uint64_t(cut));
    }
    if (pos >= end)
        return 0;
    const size_t count = size_t(std::min<uint64_t>(n, end - pos));
    // A swap to no cartridge leaves the cartridge's own configuration as it was, so the kind check
    // above still passes and the window reads as 0xFF at full length instead of ending.
    if (id == FileId::window && slot_emptied) {
        std::memset(buf, 0xFF, count);
    } else if (id == FileId::window) {
        // The order matters: the flips need the fresh cartridge bytes, and the crossing step comes
        // last because it saves the buffer as delivered, flips included, as stale data for a later
        // read.
        cartridge.read_window(uint32_t(pos), buf, uint32_t(count));
        shake_flaky_spots(pos, buf, count);
        pass_second_chip_crossing(pos, buf, count);
    } else {
        for (size_t i = 0; i < count; ++i)
            buf[i] = status_byte_at(pos + i);
    }
    pos += count;
    counters.bytes_read += static_cast<long long>(count);
    return count;
}

void Adapter::Impl::swap_when_due()
{
    const Faults& f = owner->faults;
    // The count passes the chosen value once, so the swap happens once, and before that read takes
    // its data: with 0, the first window read already sees the new cartridge.
    if (swap_window_reads++ != f.swap_at_window_read)
        return;
    slot_emptied = f.swap_cart.kind == CartKind::none;
    if (slot_emptied)
        return;
    cartridge.configure(f.swap_cart);
    std::vector<uint8_t>& memory = cartridge.memory();
    // Copies no more than the shorter of the two holds; memory past a short image stays as
    // configure left it.
    std::copy_n(f.swap_memory.begin(), std::min(f.swap_memory.size(), memory.size()), memory.begin());
    // Forget the old cartridge's bytes, or a stale read after the swap could return them.
    last_window_read.clear();
    window_in_second_chip = false;
}

void Adapter::Impl::shake_flaky_spots(uint64_t pos, uint8_t* buf, size_t count)
{
    const std::vector<FlakySpot>& spots = owner->faults.flaky;
    // A list of another length restarts the count for every spot; a list of the same length keeps
    // the counts.
    if (flaky_reads.size() != spots.size())
        flaky_reads.assign(spots.size(), 0);
    for (size_t i = 0; i < spots.size(); ++i) {
        const FlakySpot& spot = spots[i];
        if (spot.address < pos || spot.address >= pos + count)
            continue;
        // k counts only the reads that cover this spot. With first_bad 2 and bad_reads 3, its
        // reads 2, 3 and 4 are bad, counted from 0; a negative bad_reads never ends.
        const long k = flaky_reads[i]++;
        const bool bad = k >= spot.first_bad && (spot.bad_reads < 0 || k < spot.first_bad + spot.bad_reads);
        // Never 0, and a different value for 255 reads in a row.
        if (bad)
            buf[spot.address - pos] ^= uint8_t(1 + k % 255);
    }
}

// A crossing is a read that reaches the second chip and either starts in the first or follows one
// that stayed in the first. With the fault on, its second-chip part returns the previous read's
// bytes. The tracking goes on with the fault off too.
void Adapter::Impl::pass_second_chip_crossing(uint64_t pos, uint8_t* buf, size_t count)
{
    const uint64_t end = pos + count;
    const bool reaches_second = end > chip_window;
    const bool crossing = reaches_second && (pos < chip_window || !window_in_second_chip);
    if (crossing && owner->stale_second_chip_read) {
        // If the read starts 1024 bytes before the boundary, from is 1024 and buf[1024] gets the
        // previous read's first byte. A shorter previous read repeats; with none, the bytes are 0.
        const size_t from = pos < chip_window ? size_t(chip_window - pos) : 0;
        const std::vector<uint8_t>& before = last_window_read;
        for (size_t i = from; i < count; ++i)
            buf[i] = before.empty() ? 0 : before[(i - from) % before.size()];
    }
    last_window_read.assign(buf, buf + count);
    window_in_second_chip = reaches_second;
}

// Decides whether a command write vanishes. Without lose_command_byte the range counts all command
// writes; with it, only batches holding that command.
bool Adapter::Impl::batch_lost(long index, const uint8_t* data, size_t n)
{
    const Faults& f = owner->faults;
    if (f.lose_batch_at < 0)
        return false;
    // With lose_batch_at 4 and lose_batch_count 2, this holds for 4 and 5.
    const auto in_range = [&f](long k) {
        return k >= f.lose_batch_at && k - f.lose_batch_at < f.lose_batch_count;
    };
    if (f.lose_command_byte < 0)
        return in_range(index);
    bool holds = false;
    // Looks at whole blocks only and stops at the first match, so a batch with several matches
    // counts once.
    for (size_t at = 0; at + block_size <= n && !holds; at += block_size) {
        const uint8_t* b = data + at;
        holds = b[1] == group_bus && b[2] == op_write_byte && b[6] == uint8_t(f.lose_command_byte);
    }
    // The && keeps the counter from moving for batches without the command.
    return holds && in_range(batches_holding_lost_command++);
}

uint8_t Adapter::Impl::status_byte_at(uint64_t at) const
{
    if (at < status_answer_size)
        return status[at];
    // The text is padded with zeros to the end of the file, as is the gap between the answer and
    // this block.
    if (at >= id_block_offset && at < status_file_size) {
        const uint64_t i = at - id_block_offset;
        return i < owner->id_text.size() ? uint8_t(owner->id_text[i]) : 0;
    }
    return 0;
}

bool Adapter::owns(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const std::string& root = impl_->root;
    if (path.size() < root.size() || path.compare(0, root.size(), root) != 0)
        return false;
    // The separator check keeps out siblings: with the root "/sim", "/sim/a" belongs to it and
    // "/simple" does not.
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
    // The command file exists but cannot be opened for reading; it is reached through
    // write_in_place.
    if (id == FileId::none || id == FileId::command)
        return nullptr;
    if (id == FileId::window && impl_->cartridge.config().kind == CartKind::none)
        return nullptr;
    return std::make_unique<SimFile>(impl_, id, offset);
}

long long Adapter::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                  host::WriteFailure* failure)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    if (!impl_->begin_operation())
        return -1;
    // Only the command file can be written; the adapter makes no other files.
    if (impl_->file_of(path) != FileId::command)
        return -1;
    // A write that fails below still uses up its index, so later fault positions count it.
    const long index = impl_->counters.command_writes++;
    if (faults.fail_all_command_writes || index == faults.fail_command_write_at)
        return -1;
    impl_->counters.bytes_written += static_cast<long long>(n);
    bool kept;
    impl_->command_file_bytes = n;
    // A lost batch reports full success though run_batch never sees it; the caller can only notice
    // that its effect is absent.
    if (impl_->batch_lost(index, buf, n)) {
        ++impl_->counters.batches_lost;
        return static_cast<long long>(n);
    }
    // The caller's buffer is const, so the damage goes into a copy, in the last byte of the first
    // block only.
    if (index == faults.corrupt_batch_at && n >= block_size) {
        std::vector<uint8_t> copy(buf, buf + n);
        copy[block_size - 1] ^= 0x5A;  // the CRC no longer matches
        kept = impl_->run_batch(copy.data(), n, index);
    } else {
        kept = impl_->run_batch(buf, n, index);
    }
    // Details are filled in only when the cartridge file gave a reason; injected failures return
    // -1 without them.
    if (!kept && failure && !impl_->cart_file.last_reason().empty())
        *failure = host::WriteFailure{impl_->cart_file.path(), impl_->cart_file.last_reason()};
    return kept ? static_cast<long long>(n) : -1;
}

host::PathKind Adapter::path_kind(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The root, with or without a separator after it.
    if (path.size() <= impl_->root.size() + 1)
        return host::PathKind::folder;
    return impl_->file_of(path) == FileId::none ? host::PathKind::missing : host::PathKind::other;
}

// On failure *size is left alone. The command file's size is that of the last write that got past
// the injected failures, lost batches included.
bool Adapter::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->wait_latency(lock);
    const bool alive = impl_->begin_operation();
    const FileId id = alive ? impl_->file_of(path) : FileId::none;
    const bool no_window = id == FileId::window && impl_->cartridge.config().kind == CartKind::none;
    if (id == FileId::none || no_window)
        return host::fail(reason, host::reason_no_adapter_file);
    *size = id == FileId::window   ? cart_window
            : id == FileId::status ? status_file_size
                                   : impl_->command_file_bytes;
    return true;
}

host::ClaimResult Adapter::claim()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (faults.claimed_by >= 0)
            return {nullptr, faults.claimed_by};
        if (!impl_->cart_file.attached())
            return {host::private_claim(), 0};
        path = impl_->cart_file.path();
    }
    // The path was copied so that the file lock is taken without holding the mutex.
    host::ClaimResult claim = host::lock_file(path);
    if (claim.held) {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Reload only once the claim is held, so that memory matches what the file contains from
        // then on.
        impl_->cart_file.reload(impl_->cartridge.memory());
    }
    return claim;
}

}  // namespace sim
