#include "sim/cart_file.h"

#include <algorithm>

namespace sim {

namespace {

// A missing file that another process creates meanwhile is opened as it
// is; this many rounds of that give up.
constexpr int create_rounds = 3;

}  // namespace

bool CartFile::open(std::string* reason, bool* missing)
{
    host::DataFile::Access access = host::DataFile::Access::read_write;
    std::string read_only_why;
    file_ = host::DataFile::open(path_, &access, missing, &read_only_why);
    if (!file_) {
        *reason = read_only_why;
        return false;
    }
    writable_ = access == host::DataFile::Access::read_write;
    // What a write would meet: the file's permissions or its volume's.
    read_only_reason_ = writable_ ? std::string() : read_only_why;
    return true;
}

bool CartFile::attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error)
{
    file_.reset();
    path_ = path;
    error_.clear();
    reason_.clear();
    writable_ = true;
    const auto failed = [&](const char* what, const std::string& why) {
        file_.reset();
        if (error)
            *error = std::string(what) + path + ": " + why;
        return false;
    };
    std::string why;
    for (int round = 0; round < create_rounds; ++round) {
        bool missing = false;
        if (open(&why, &missing))
            break;
        if (!missing)
            return failed("Can not open the cartridge file ", why);
        // Missing: created erased, at its full size in one step, so a disk
        // that is too small leaves no partial cartridge behind.
        std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
        bool exists = false;
        if (host::create_new_file(path, memory.data(), memory.size(), &exists, &why))
            continue;
        if (!exists)
            return failed("Can not create the cartridge file ", why);
    }
    if (!file_)
        return failed("Can not open the cartridge file ", why);
    if (!load(memory, &why))
        return failed("Can not read the cartridge file ", why);
    return true;
}

bool CartFile::reload(std::vector<uint8_t>& memory)
{
    if (!file_)
        return true;
    // Opened anew, so that a file another process put in its place is seen.
    std::string why;
    bool missing = false;
    file_.reset();
    if (open(&why, &missing) && load(memory, &why))
        return true;
    error_ = "Can not read the cartridge file " + path_ + ": " + why;
    return false;
}

bool CartFile::load(std::vector<uint8_t>& memory, std::string* reason)
{
    if (!file_->size(&size_, reason))
        return false;
    const size_t n = size_t(std::min<uint64_t>(size_, memory.size()));
    std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
    size_t got = 0;
    if (!file_->read_at(0, memory.data(), n, &got, reason))
        return false;
    if (got < n) {
        // Shorter than it said a moment ago: what it lacks reads erased.
        std::fill(memory.begin() + long(got), memory.end(), uint8_t(0xFF));
        size_ = got;
    }
    return true;
}

bool CartFile::write_back(const std::vector<uint8_t>& memory,
                          const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    if (!file_ || ranges.empty())
        return true;
    if (!writable_) {
        reason_ = read_only_reason_;
        error_ = "Can not write to the cartridge file " + path_ + ": " + reason_;
        return false;
    }
    bool ok = true;
    for (const auto& r : ranges) {
        const uint64_t from = std::min<uint64_t>(r.first, size_);
        const uint64_t to = std::min<uint64_t>(r.second, memory.size());
        if (from >= to)
            continue;
        if (!file_->write_at(from, memory.data() + from, size_t(to - from), &reason_)) {
            ok = false;
            break;
        }
        size_ = std::max(size_, to);
    }
    if (!ok)
        error_ = "Can not write the cartridge file " + path_ + ": " + reason_;
    return ok;
}

}  // namespace sim
