// The host layer: the few volume and file services the device link needs.
// Three implementations sit behind it: the Linux one, the Win32 one and the
// simulated adapter (sim/), which forwards every path that is not on its own
// volume to the native host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Volume {
    std::string root;   // what device_root holds, e.g. "E:" or "/media/user/NGP"
    std::string label;  // volume label, bytes as the filesystem gives them
};

// A file opened for uncached reading.
class File {
public:
    virtual ~File() = default;
    // Reads up to n bytes at the current position and advances it.
    // Returns the number of bytes delivered: 0 at the end of the file or on
    // failure. n is a multiple of 512 and so is the position.
    virtual size_t read(uint8_t* buf, size_t n) = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // The removable volumes, in a fixed order (drive letter, mount point).
    virtual std::vector<Volume> removable_volumes() = 0;

    // Opens path for reading with the cache bypassed, positioned at offset
    // (a multiple of 512). nullptr when the file cannot be opened.
    virtual std::unique_ptr<File> open_uncached(const std::string& path, uint64_t offset) = 0;

    // Creates path (truncating an existing file), writes n bytes with one
    // write and makes sure they have reached the device before returning.
    // Returns the number of bytes written, or -1 when the file cannot be
    // created.
    virtual long long write_in_place(const std::string& path, const uint8_t* buf, size_t n) = 0;

    // Renames from over to, replacing to in one step where the platform can.
    virtual bool rename_replace(const std::string& from, const std::string& to) = 0;

    // Removes a file; false when it did not exist or could not be removed.
    virtual bool remove_file(const std::string& path) = 0;
};

// The host every device-link operation uses. Starts as the native host.
Host& current();
// Installs h as the current host; nullptr goes back to the native host.
// Not thread-safe: set it before any job runs.
void set_current(Host* h);
// The platform's own host (Linux or Win32).
Host& native();

// Path of a fixed file name on a volume: root, the platform's separator, name.
std::string volume_path(const std::string& root, const char* name);

}  // namespace host
