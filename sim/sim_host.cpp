/*
 * Routes each host call by its path: the listed adapters are asked in order whether they own it,
 * the first that does serves the call, and any other path goes to the base host. The owner is
 * looked up afresh for each call, so a changed root counts from the next one. Entries and base are
 * held as bare pointers and must outlive the host. The list has no lock of its own, so volumes
 * should be added before other threads use it.
 */
#include "sim/sim_adapter.h"

namespace sim {

SimHost::SimHost(Adapter& adapter, host::Host* base) : base_(base ? base : &host::native())
{
    entries_.push_back(Entry{&adapter, {}});
}

void SimHost::insert(const Entry& e, int position)
{
    // A position at or past the end appends too. With two entries, 0 puts the new one in front,
    // while 2 and -1 both put it last.
    if (position < 0 || size_t(position) >= entries_.size())
        entries_.push_back(e);
    else
        entries_.insert(entries_.begin() + position, e);
}

void SimHost::add_adapter(Adapter& adapter, int position)
{
    insert(Entry{&adapter, {}}, position);
}

void SimHost::add_volume(const host::Volume& volume, int position)
{
    insert(Entry{nullptr, volume}, position);
}

Adapter* SimHost::owner_of(const std::string& path) const
{
    // Plain volumes are skipped, so their paths fall through to the base host. If two adapters
    // share a root, the one listed first gets every call.
    for (const Entry& e : entries_)
        if (e.adapter && e.adapter->owns(path))
            return e.adapter;
    return nullptr;
}

std::vector<host::Volume> SimHost::removable_volumes()
{
    std::vector<host::Volume> list;
    // A removed adapter is left out of this list but keeps its entry. Its paths still lead to it
    // and fail there, instead of reaching the base host's disk.
    for (const Entry& e : entries_) {
        if (!e.adapter)
            list.push_back(e.plain);
        else if (!e.adapter->removed())
            list.push_back(host::Volume{e.adapter->root(), e.adapter->label});
    }
    return list;
}

std::unique_ptr<host::File> SimHost::open_uncached(const std::string& path, uint64_t offset,
                                                   std::string* reason)
{
    Adapter* a = owner_of(path);
    if (!a)
        return base_->open_uncached(path, offset, reason);
    std::unique_ptr<host::File> f = a->open_uncached(path, offset);
    // The adapter gives no cause, so a removed volume, an unknown name and a missing cartridge all
    // get this one reason.
    if (!f && reason)
        *reason = host::reason_no_adapter_file;
    return f;
}

std::unique_ptr<host::File> SimHost::open_adapter_file(const std::string& path, uint64_t offset,
                                                       std::string* reason)
{
    if (!owner_of(path))
        return base_->open_adapter_file(path, offset, reason);
    // Opened the same way as any uncached file, so latency, counters and faults apply here too.
    return open_uncached(path, offset, reason);
}

long long SimHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                  host::WriteFailure* failure)
{
    if (Adapter* a = owner_of(path))
        return a->write_in_place(path, buf, n, failure);
    return base_->write_in_place(path, buf, n, failure);
}

std::unique_ptr<host::OutputFile> SimHost::create_output(const std::string& path, bool in_folder,
                                                         const std::string& adapter_root, std::string* reason)
{
    if (owner_of(path)) {
        host::fail(reason, host::reason_adapter_volume);
        return nullptr;
    }
    return base_->create_output(path, in_folder, owner_of(adapter_root) ? std::string() : adapter_root,
                                reason);
}

host::PathKind SimHost::path_kind(const std::string& path)
{
    if (Adapter* a = owner_of(path))
        return a->path_kind(path);
    return base_->path_kind(path);
}

host::ClaimResult SimHost::claim_adapter(const std::string& root)
{
    if (Adapter* a = owner_of(root))
        return a->claim();
    return base_->claim_adapter(root);
}

bool SimHost::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    if (Adapter* a = owner_of(path))
        return a->file_size(path, size, reason);
    return base_->file_size(path, size, reason);
}

}  // namespace sim
