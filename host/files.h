// Whole reads of files through the current host: the uncached reads of the
// adapter's result files and of ROM files; and the file of a folder that
// already holds an image.
#pragma once

#include "host/host.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Uncached read of count bytes (a multiple of 1024) at offset (a multiple of
// 512) in 1024-byte steps, stopping at the first short step. Returns the
// number of bytes read, 0 when the file cannot be opened. When reason is
// given it is set to the system's reason if the open or a read failed, and
// left empty when the file merely ended.
int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                     std::string* reason = nullptr);

// read_device_file for a file of the adapter's volume (Host::open_adapter_file):
// a symbolic link or anything but a regular file is not read.
int read_adapter_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                      std::string* reason = nullptr);

// read_device_file's steps on a file already open: count bytes from its
// position, stopping at the first short step, with the reason of a failed
// read in *reason (left empty when the file merely ended).
uint32_t read_file_steps(host::File& file, uint8_t* buf, uint32_t count, std::string* reason);

// The file in folder whose whole content is the n bytes at buf, joined to
// folder as path_in_folder joins it: the first by name of the regular files
// there (a symbolic link or reparse point is none), leaving out the
// temporary files of output files on their way. Empty when no file holds them or the folder cannot be read.
std::string file_holding(const std::string& folder, const uint8_t* buf, size_t n);

// Whether folder holds a regular file of exactly n bytes that file_holding
// would compare (so that it may hold an image of that size).
bool has_file_of_size(const std::string& folder, uint64_t n);

// Whether a and b are two files, each there, not one file under two names
// (false when that cannot be told).
bool two_files(const std::string& a, const std::string& b);

// Removes the file at path when it still holds exactly the n bytes at buf
// (a file this program published and gives up again); false when it holds
// anything else or cannot be removed.
bool remove_file_holding(const std::string& path, const uint8_t* buf, size_t n);
