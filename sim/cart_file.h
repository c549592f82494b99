// A virtual cartridge kept in a file: its bytes are cartridge memory from
// address 0. Only changed ranges are written back.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class CartFile {
public:
    // Loads the file into memory (bytes it lacks stay 0xFF); a missing file
    // is created holding memory, erased; a file that cannot be written is
    // only read. False with *error when the file cannot be read or created.
    bool attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error);
    bool attached() const { return stream_.is_open(); }
    bool writable() const { return writable_; }
    // Loads the file into memory again, as it is now. False (memory may then
    // be partly loaded) when it can no longer be read.
    bool reload(std::vector<uint8_t>& memory);
    const std::string& path() const { return path_; }

    // Writes the given ranges of memory back. A range that starts beyond the
    // file's end is written from the end, so no gap of zeros ever appears.
    // False when the file is read-only or a write failed.
    bool write_back(const std::vector<uint8_t>& memory,
                    const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
    const std::string& last_error() const { return error_; }

private:
    bool load(std::vector<uint8_t>& memory);

    std::fstream stream_;
    bool writable_ = true;
    std::string path_;
    uint64_t size_ = 0;
    std::string error_;
};

}  // namespace sim
