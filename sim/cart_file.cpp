#include "sim/cart_file.h"

#include <algorithm>

namespace sim {

bool CartFile::attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error)
{
    stream_.close();
    path_ = path;
    error_.clear();
    std::ios::openmode mode = std::ios::in | std::ios::out | std::ios::binary;
    stream_.open(path, mode);
    if (!stream_.is_open()) {
        if (std::ifstream(path, std::ios::in | std::ios::binary).is_open()) {
            // There but not writable: never replace what the user has.
            if (error)
                *error = "Can not write to the cartridge file " + path;
            return false;
        }
        // Missing: create it, erased.
        std::ofstream create(path, std::ios::out | std::ios::binary | std::ios::trunc);
        std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
        if (!create.write(reinterpret_cast<const char*>(memory.data()), std::streamsize(memory.size()))
            || !create.flush()) {
            if (error)
                *error = "Can not create the cartridge file " + path;
            return false;
        }
        create.close();
        stream_.open(path, mode);
        if (!stream_.is_open()) {
            if (error)
                *error = "Can not open the cartridge file " + path;
            return false;
        }
        size_ = memory.size();
        return true;
    }
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    if (end < 0) {
        stream_.close();
        if (error)
            *error = "Can not read the cartridge file " + path;
        return false;
    }
    size_ = uint64_t(end);
    const size_t n = size_t(std::min<uint64_t>(size_, memory.size()));
    std::fill(memory.begin(), memory.end(), uint8_t(0xFF));
    stream_.seekg(0);
    if (n > 0 && !stream_.read(reinterpret_cast<char*>(memory.data()), std::streamsize(n))) {
        stream_.close();
        if (error)
            *error = "Can not read the cartridge file " + path;
        return false;
    }
    return true;
}

bool CartFile::write_back(const std::vector<uint8_t>& memory,
                          const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    if (!stream_.is_open())
        return true;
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
