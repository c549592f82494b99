// A virtual cartridge kept in a file: its bytes are cartridge memory from
// address 0, followed by the marker the simulator keeps at the end of every
// file it made. Only changed ranges are written back, and only to a file
// that ends with the marker: any other file (a ROM image, a document, a
// system file named by mistake) is only read, and what is written to the
// cartridge then stays in memory.
#pragma once

#include "host/data_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// The bytes at the end of a cartridge file the simulator made.
const std::string& cart_file_marker();

class CartFile {
public:
    // Loads the file into memory (bytes it lacks stay 0xFF). A missing file
    // is created holding memory, erased, and the marker, whole or not at
    // all. A file without the marker, or one that may be read but not
    // written, is only read. Anything else that keeps the file from being
    // opened (no read permission, a device, a FIFO, a folder, a name the
    // system refuses) fails with the system's reason and leaves the file as
    // it is. False with *error in those cases.
    bool attach(const std::string& path, std::vector<uint8_t>& memory, std::string* error);
    bool attached() const { return file_ != nullptr; }
    // What the cartridge is given reaches the file.
    bool writable() const { return writable_; }
    // The file ends with the marker.
    bool made_by_simulator() const { return made_here_; }
    // Why a file the simulator made is only read (the system's reason).
    const std::string& read_only_reason() const { return read_only_reason_; }
    // Loads the file into memory again, as it is now. False (memory may then
    // be partly loaded) when it can no longer be read. Once something was
    // written to the cartridge of a file that is only read, memory holds it
    // and stays as it is.
    bool reload(std::vector<uint8_t>& memory);
    const std::string& path() const { return path_; }

    // Writes the given ranges of memory back. A range that starts beyond the
    // file's cartridge bytes is written from their end, so no gap of zeros
    // ever appears, and the marker follows them again. True without writing
    // when the file is only read; false when a write failed.
    bool write_back(const std::vector<uint8_t>& memory,
                    const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
    const std::string& last_error() const { return error_; }
    // The system's reason for the last failed write back.
    const std::string& last_reason() const { return reason_; }

private:
    bool open(std::string* reason, bool* missing);
    bool load(std::vector<uint8_t>& memory, std::string* reason);

    std::unique_ptr<host::DataFile> file_;
    bool writable_ = false;
    bool made_here_ = false;
    bool changed_in_memory_ = false;
    std::string path_;
    uint64_t size_ = 0;  // the cartridge bytes, without the marker
    std::string error_;
    std::string reason_;
    std::string read_only_reason_;
};

}  // namespace sim
