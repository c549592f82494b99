// The command-block file channel and the host file reads and writes.
#pragma once

#include <cstdint>
#include <string>

// CRC-16/XMODEM over the first length - 2 bytes of data; 0 for length <= 2.
uint16_t crc16_block(const uint8_t* data, int length);

// Frames each 512-byte record of buf in place ('Z' at byte 0, CRC-16 at
// 510-511, high byte first) and writes the whole batch as CMD.CMD on the
// adapter in one write. True only when the whole batch reached the file.
bool send_command_blocks(uint8_t* buf, int length);

// Uncached read of count bytes (a multiple of 1024) at offset (a multiple of
// 512) in 1024-byte steps, stopping at the first short step. Returns the
// number of bytes read, 0 when the file cannot be opened. When reason is
// given it is set to the system's reason if the open or a read failed, and
// left empty when the file merely ended.
int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                     std::string* reason = nullptr);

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
int write_output_file(const std::string& path, const uint8_t* buf, int count,
                      std::string* reason = nullptr);
