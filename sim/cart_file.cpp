#include "sim/cart_file.h"

#include "host/host.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::ios::openmode read_write = std::ios::in | std::ios::out | std::ios::binary;
constexpr std::ios::openmode read_only = std::ios::in | std::ios::binary;

}  // namespace

bool CartFile::attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error)
{
    stream_.close();
    path_ = path;
    error_.clear();
    writable_ = true;
    stream_.open(host::stream_path(path), read_write);
    if (!stream_.is_open()) {
        stream_.open(host::stream_path(path), read_only);
        if (stream_.is_open()) {
            // There but not writable: read, never replaced.
            writable_ = false;
        } else {
            // Missing: create it, erased.
            std::ofstream create(host::stream_path(path), std::ios::out | std::ios::binary | std::ios::trunc);
            std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
            if (!create.write(reinterpret_cast<const char*>(memory.data()), std::streamsize(memory.size())) ||
                !create.flush()) {
                if (error)
                    *error = "Can not create the cartridge file " + path;
                return false;
            }
            create.close();
            stream_.open(host::stream_path(path), read_write);
            if (!stream_.is_open()) {
                if (error)
                    *error = "Can not open the cartridge file " + path;
                return false;
            }
            size_ = memory.size();
            return true;
        }
    }
    if (!load(memory)) {
        stream_.close();
        if (error)
            *error = "Can not read the cartridge file " + path;
        return false;
    }
    return true;
}

bool CartFile::reload(std::vector<uint8_t>& memory)
{
    if (!stream_.is_open())
        return true;
    // Opened anew, so that nothing this process buffered hides what another
    // one wrote.
    stream_.close();
    stream_.open(host::stream_path(path_), writable_ ? read_write : read_only);
    if (stream_.is_open() && load(memory))
        return true;
    error_ = "Can not read the cartridge file " + path_;
    return false;
}

bool CartFile::load(std::vector<uint8_t>& memory)
{
    stream_.clear();
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    if (end < 0)
        return false;
    size_ = uint64_t(end);
    const size_t n = size_t(std::min<uint64_t>(size_, memory.size()));
    std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
    stream_.seekg(0);
    return n == 0 || stream_.read(reinterpret_cast<char*>(memory.data()), std::streamsize(n));
}

bool CartFile::write_back(const std::vector<uint8_t>& memory,
                          const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    if (!stream_.is_open() || ranges.empty())
        return true;
    if (!writable_) {
        error_ = "Can not write to the cartridge file " + path_;
        return false;
    }
    bool ok = true;
    for (const auto& r : ranges) {
        const uint64_t from = std::min<uint64_t>(r.first, size_);
        const uint64_t to = std::min<uint64_t>(r.second, memory.size());
        if (from >= to)
            continue;
        stream_.clear();
        stream_.seekp(std::streamoff(from));
        if (!stream_.write(reinterpret_cast<const char*>(memory.data() + from), std::streamsize(to - from))) {
            ok = false;
            continue;
        }
        size_ = std::max(size_, to);
    }
    stream_.clear();
    if (!stream_.flush())
        ok = false;
    if (!ok)
        error_ = "Can not write the cartridge file " + path_;
    return ok;
}

}  // namespace sim
