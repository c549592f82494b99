#include "host/rom_file.h"

#include "host/files.h"
#include "host/host.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

// Whether the file at path, read again, holds exactly the n bytes of
// image. Read in large steps: it only has to be compared.
bool reads_the_same(const std::string& path, const uint8_t* image, uint32_t n)
{
    std::unique_ptr<host::File> file = host::current().open_uncached(path, 0, nullptr);
    if (!file)
        return false;
    constexpr size_t step = 65536;  // a multiple of any sector size
    std::vector<uint8_t> chunk(step);
    for (uint32_t pos = 0;;) {
        const size_t got = file->read(chunk.data(), step);
        if (got > n - pos || std::memcmp(chunk.data(), image + pos, got) != 0)
            return false;
        pos += static_cast<uint32_t>(got);
        if (got < step)
            return pos == n && file->error().empty();
    }
}

}  // namespace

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
    std::unique_ptr<host::File> file = host::current().open_uncached(path, 0, &f.reason);
    if (!file) {
        f.status = RomRead::unreadable;
        return f;
    }
    // A file another program writes while it is read would give bytes of
    // two versions: what the filesystem records of it must not move.
    host::FileStamp before;
    const bool stamped = file->stamp(&before);
    // The whole capacity is asked for, so that a file that grew since its
    // size was taken shows up as well.
    f.bytes_read = read_file_steps(*file, buf, capacity, &f.reason);
    if (!f.reason.empty()) {
        f.status = RomRead::unreadable;  // a read failed part way
        return f;
    }
    host::FileStamp after;
    if (stamped && (!file->stamp(&after) || after != before)) {
        f.status = RomRead::changed;
        return f;
    }
    if (f.bytes_read != f.file_size) {
        f.status = RomRead::incomplete;
        return f;
    }
    // Times the filesystem keeps in coarse steps can miss a write: the
    // file read again must hold the same bytes, and its record must still
    // not have moved.
    if (!reads_the_same(path, buf, f.bytes_read) || (stamped && (!file->stamp(&after) || after != before))) {
        f.status = RomRead::changed;
        return f;
    }
    f.status = RomRead::whole;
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
