// Reading a ROM image file whole, or not at all: a read that stops part way
// must never pass for a shorter image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RomRead {
    whole,       // the bytes read are the file, all of it
    unreadable,  // missing, not a regular file, would not open, or a read failed
    empty,
    too_large,   // larger than the buffer; nothing was read
    incomplete,  // the reads ended, without an error, away from the size on disk
    changed,     // written to while it was read: the bytes may mix two versions
};

struct RomFile {
    RomRead status = RomRead::unreadable;
    uint32_t bytes_read = 0;  // in the buffer
    uint64_t file_size = 0;   // as the filesystem records it (unless unreadable)
    std::string reason;       // unreadable: why (the host layer's reason)
};

// Reads the file at path (8-bit file name) into buf, at most capacity
// bytes, uncached, and judges the count against the file's size on disk.
// The file must not change while it is read: where the filesystem records
// the open file's size and times they must stay as they were, and the file
// read a second time must hold the same bytes.
RomFile read_whole_file(const std::string& path, uint8_t* buf, uint32_t capacity);

// The same through the system's cache, into bytes (sized to what was read),
// for files on the user's own disks that nothing changes behind the cache:
// many files are read in a fraction of the time, and their cached pages stay.
RomFile read_whole_file_cached(const std::string& path, std::vector<uint8_t>* bytes, uint32_t capacity);
