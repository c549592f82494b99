#include "host/rom_file.h"

#include "host/files.h"
#include "host/host.h"

#include <cerrno>
#include <fstream>
#include <system_error>

RomFile read_whole_file(const std::string& path, uint8_t* buf, uint32_t capacity)
{
    RomFile f;
    if (!host::current().file_size(path, &f.file_size, &f.reason)) {
        f.status = RomRead::unreadable;
        return f;
    }
    if (f.file_size == 0) {
        f.status = RomRead::empty;
        return f;
    }
    if (f.file_size > capacity) {
        f.status = RomRead::too_large;
        return f;
    }
    // The whole capacity is asked for, so that a file that grew since its
    // size was taken shows up as well.
    const int got = read_device_file(path, buf, capacity, 0, &f.reason);
    f.bytes_read = got > 0 ? static_cast<uint32_t>(got) : 0;
    if (!f.reason.empty()) {
        f.status = RomRead::unreadable;  // it would not open, or a read failed part way
        return f;
    }
    f.status = f.bytes_read == f.file_size ? RomRead::whole : RomRead::incomplete;
    return f;
}

RomFile read_whole_file_cached(const std::string& path, std::vector<uint8_t>* bytes, uint32_t capacity)
{
    RomFile f;
    bytes->clear();
    // Refuses a folder, a FIFO or a device before anything is opened.
    if (!host::current().file_size(path, &f.file_size, &f.reason)) {
        f.status = RomRead::unreadable;
        return f;
    }
    if (f.file_size == 0) {
        f.status = RomRead::empty;
        return f;
    }
    if (f.file_size > capacity) {
        f.status = RomRead::too_large;
        return f;
    }
    errno = 0;
    std::ifstream in(host::stream_path(path), std::ios::binary);
    if (!in) {
        f.reason = std::generic_category().message(errno ? errno : EIO);
        f.status = RomRead::unreadable;
        return f;
    }
    // A byte more than the size, so that a file that grew since shows up.
    bytes->resize(static_cast<size_t>(f.file_size) + 1);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    bytes->resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        f.reason = std::generic_category().message(EIO);
        f.status = RomRead::unreadable;
        return f;
    }
    f.bytes_read = static_cast<uint32_t>(bytes->size());
    f.status = bytes->size() == f.file_size ? RomRead::whole : RomRead::incomplete;
    return f;
}
