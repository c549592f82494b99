// A file kept open to be read and written in place at any offset: the file
// that holds a simulated cartridge. Only regular files open, no open waits
// (a FIFO, a device), and every failure comes with the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

class DataFile {
public:
    enum class Access { read_write, read_only };

    // Opens the existing file at path for reading and writing, or, when it
    // may be read but not written (permissions, a read-only filesystem),
    // for reading only (*access tells which, and *reason why it cannot be
    // written). nullptr with the reason when it cannot be opened; *missing
    // is then true when nothing has that name. Never creates, truncates or
    // changes the file. Given Access::read_only, opens it for reading only
    // (a file that must not be written is then never opened for writing).
    static std::unique_ptr<DataFile> open(const std::string& path, Access* access, bool* missing,
                                          std::string* reason);

    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool size(uint64_t* n, std::string* reason);
    // Reads up to n bytes at offset at; *got is less than n only at the end
    // of the file.
    bool read_at(uint64_t at, uint8_t* buf, size_t n, size_t* got, std::string* reason);
    // Writes all n bytes at offset at.
    bool write_at(uint64_t at, const uint8_t* buf, size_t n, std::string* reason);

private:
    explicit DataFile(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;  // the descriptor, or the Windows handle
};

// Creates path holding the n bytes, only when nothing has that name: the
// bytes go to a temporary file beside it, reach the device and are then put
// in place without replacing anything, so the file appears whole or not at
// all. False with the reason otherwise (*exists true when the name was
// taken, also by a file made meanwhile); no temporary file is left behind.
bool create_new_file(const std::string& path, const uint8_t* buf, size_t n, bool* exists,
                     std::string* reason);

}  // namespace host
