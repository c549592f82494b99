// A real folder that stands in for the adapter volume: it holds a status file
// with an identification block, is shown as the one volume through the
// fixed-volume host, and has been found with find_device. The command file
// the device link writes is a real file to read back.
#pragma once

#include "host/fixed_volume_host.h"
#include "support/test_files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Status file content: answer at offset 0, identification text at 0x8000,
// 1024 bytes of identification block.
std::vector<uint8_t> status_file_bytes(const std::string& id_text, const std::vector<uint8_t>& answer = {});

// CRC-16/XMODEM computed bit by bit, apart from the table the program uses.
uint16_t reference_crc16(const uint8_t* data, size_t n);

class AdapterFolder {
public:
    explicit AdapterFolder(const std::string& id_text = "NGP-TEST V1");
    ~AdapterFolder();
    AdapterFolder(const AdapterFolder&) = delete;
    AdapterFolder& operator=(const AdapterFolder&) = delete;

    bool found = false;  // what find_device returned
    TempDir dir;

    std::string path(const char* name) const;
    std::vector<uint8_t> command_file() const;  // empty when missing
    bool command_file_exists() const;

private:
    std::unique_ptr<host::FixedVolumeHost> host_;
};

// Checks one 512-byte block of the command file: 'Z' and a correct CRC.
void expect_framed(const std::vector<uint8_t>& file, size_t block_index);
