// Whole reads and writes of files through the current host: the uncached
// reads of the adapter's result files and of ROM files, and output files
// that replace the old one in one step.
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

// Whether write_output_file can write path, found out before the work that
// produces the content: the folder exists and takes a new file, and path is
// missing or a regular file (or a link to one) the user may write. False
// with the reason otherwise; nothing is left behind.
bool check_output_target(const std::string& path, std::string* reason);

// Writes count bytes as the whole content of path. The data goes to a
// temporary file beside the file path names (following symbolic links)
// that then replaces it, so a failed write leaves an existing file
// untouched and no partial file behind. Returns count on success, 0 on any
// failure, with the reason in *reason when given.
int write_output_file(const std::string& path, const uint8_t* buf, int count, std::string* reason = nullptr);

// The file in folder whose whole content is the n bytes at buf, joined to
// folder as path_in_folder joins it: the first by name of the regular files
// there (a symbolic link or reparse point is none), leaving out the
// temporary files of output files on their way. Empty when no file holds them or the folder cannot be read.
std::string file_holding(const std::string& folder, const uint8_t* buf, size_t n);
