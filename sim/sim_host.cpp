#include "sim/sim_adapter.h"

namespace sim {

SimHost::SimHost(Adapter& adapter, host::Host* base) : base_(base ? base : &host::native())
{
    entries_.push_back(Entry{&adapter, {}});
}

void SimHost::insert(const Entry& e, int position)
{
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
    for (const Entry& e : entries_)
        if (e.adapter && e.adapter->owns(path))
            return e.adapter;
    return nullptr;
}

std::vector<host::Volume> SimHost::removable_volumes()
{
    std::vector<host::Volume> list;
    for (const Entry& e : entries_) {
        if (!e.adapter)
            list.push_back(e.plain);
        else if (!e.adapter->removed())
            list.push_back(host::Volume{e.adapter->root(), e.adapter->label});
    }
    return list;
}

std::unique_ptr<host::File> SimHost::open_uncached(const std::string& path, uint64_t offset)
{
    if (Adapter* a = owner_of(path))
        return a->open_uncached(path, offset);
    return base_->open_uncached(path, offset);
}

long long SimHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n)
{
    if (Adapter* a = owner_of(path))
        return a->write_in_place(path, buf, n);
    return base_->write_in_place(path, buf, n);
}

bool SimHost::rename_replace(const std::string& from, const std::string& to)
{
    if (Adapter* a = owner_of(to))
        return a->rename_replace(from, to);
    if (Adapter* a = owner_of(from))
        return a->rename_replace(from, to);
    return base_->rename_replace(from, to);
}

bool SimHost::remove_file(const std::string& path)
{
    if (Adapter* a = owner_of(path))
        return a->remove_file(path);
    return base_->remove_file(path);
}

}  // namespace sim
