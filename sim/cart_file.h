// A virtual cartridge kept in a file: its bytes are cartridge memory from
// address 0. Only changed ranges are written back.
#pragma once

#include "host/data_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class CartFile {
public:
    // Loads the file into memory (bytes it lacks stay 0xFF). A missing file
    // is created holding memory, erased, whole or not at all; a file that
    // may be read but not written is only read. Anything else that keeps
    // the file from being opened (no read permission, a device, a FIFO, a
    // folder, a name the system refuses) fails with the system's reason and
    // leaves the file as it is. False with *error in those cases.
    bool attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error);
    bool attached() const { return file_ != nullptr; }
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
    // The system's reason for the last failed write back.
    const std::string& last_reason() const { return reason_; }

private:
    bool open(std::string* reason, bool* missing);
    bool load(std::vector<uint8_t>& memory, std::string* reason);

    std::unique_ptr<host::DataFile> file_;
    bool writable_ = true;
    std::string path_;
    uint64_t size_ = 0;
    std::string error_;
    std::string reason_;
    std::string read_only_reason_;  // why the file was opened read-only
};

}  // namespace sim
