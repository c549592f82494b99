#include "sim/cart_file.h"

#include <algorithm>

namespace sim {

namespace {

// A missing file that another process creates meanwhile is opened as it
// is; this many rounds of that give up.
constexpr int create_rounds = 3;

// Whether the open file ends with the marker; *data is then its size
// without it, else its whole size. False with the reason when it cannot be
// read.
bool read_marker(host::DataFile& file, bool* marked, uint64_t* data, std::string* reason)
{
    const std::string& marker = cart_file_marker();
    uint64_t size = 0;
    if (!file.size(&size, reason))
        return false;
    *marked = false;
    *data = size;
    if (size < marker.size())
        return true;
    std::string tail(marker.size(), '\0');
    size_t got = 0;
    if (!file.read_at(size - marker.size(), reinterpret_cast<uint8_t*>(&tail[0]), tail.size(), &got, reason))
        return false;
    *marked = got == tail.size() && tail == marker;
    if (*marked)
        *data = size - marker.size();
    return true;
}

}  // namespace

const std::string& cart_file_marker()
{
    static const std::string marker("\n\x7FKestrel simulated cartridge 1\n", 32);
    return marker;
}

bool CartFile::open(std::string* reason, bool* missing)
{
    // Read first: a file the simulator did not make is never opened for
    // writing at all.
    for (int round = 0; round < create_rounds; ++round) {
        host::DataFile::Access access = host::DataFile::Access::read_only;
        std::string why;
        file_ = host::DataFile::open(path_, &access, missing, &why);
        writable_ = false;
        made_here_ = false;
        read_only_reason_.clear();
        if (!file_) {
            *reason = why;
            return false;
        }
        uint64_t data = 0;
        if (!read_marker(*file_, &made_here_, &data, reason)) {
            file_.reset();
            return false;
        }
        if (!made_here_)
            return true;
        access = host::DataFile::Access::read_write;
        std::unique_ptr<host::DataFile> both = host::DataFile::open(path_, &access, missing, &why);
        if (!both || access != host::DataFile::Access::read_write) {
            // What a write would meet: the file's permissions or its volume's.
            read_only_reason_ = why;
            return true;
        }
        bool still_ours = false;
        if (!read_marker(*both, &still_ours, &data, reason)) {
            file_.reset();
            return false;
        }
        // Otherwise another file took the name between the two opens: again.
        if (still_ours) {
            file_ = std::move(both);
            writable_ = true;
            return true;
        }
    }
    file_.reset();
    *reason = "the file changes while it is opened";
    return false;
}

bool CartFile::attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error)
{
    file_.reset();
    path_ = path;
    changed_in_memory_ = false;
    error_.clear();
    reason_.clear();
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
        // Missing: created erased, with the marker, at its full size in one
        // step, so a disk that is too small leaves no partial cartridge.
        std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
        std::vector<uint8_t> bytes(memory);
        bytes.insert(bytes.end(), cart_file_marker().begin(), cart_file_marker().end());
        bool exists = false;
        if (host::create_new_file(path, bytes.data(), bytes.size(), &exists, &why))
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
    // What was written to a cartridge whose file is only read is all in
    // memory: it stays. Until then, the file is looked at again like any.
    if (!file_ || changed_in_memory_)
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
    bool marked = false;
    if (!read_marker(*file_, &marked, &size_, reason))
        return false;
    if (made_here_ && !marked) {
        // Cut short since it was opened: nothing of ours to keep writing to.
        made_here_ = false;
        writable_ = false;
    }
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
        // A file that is only read keeps what it holds; memory has the changes.
        changed_in_memory_ = true;
        return true;
    }
    const std::string& marker = cart_file_marker();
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
        if (to > size_) {
            // Over the marker: it follows the cartridge bytes again. Cut
            // short before it is, the file is no longer taken for ours.
            size_ = to;
            if (!file_->write_at(size_, reinterpret_cast<const uint8_t*>(marker.data()), marker.size(),
                                 &reason_)) {
                ok = false;
                break;
            }
        }
    }
    if (!ok)
        error_ = "Can not write the cartridge file " + path_ + ": " + reason_;
    return ok;
}

}  // namespace sim
