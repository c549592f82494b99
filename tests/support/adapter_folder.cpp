/*
 * Makes a temporary folder the current host's only volume, so that device code works on real files
 * the tests can read back. The constructor writes the status file, installs the host, then runs
 * discovery; the destructor uninstalls the host. Block framing is checked with a separate CRC.
 */
#include "support/adapter_folder.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>

std::vector<uint8_t> status_file_bytes(const std::string& id_text, const std::vector<uint8_t>& answer)
{
    // 0x8000 + 1024 bytes. answer must stay below 0x8000, or the identification text overwrites
    // its end.
    std::vector<uint8_t> bytes(0x8400, 0);
    std::copy(answer.begin(), answer.end(), bytes.begin());
    std::memcpy(bytes.data() + 0x8000, id_text.data(), id_text.size());
    return bytes;
}

uint16_t reference_crc16(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // High bit first, starting from 0: the single byte 0x01 gives 0x1021.
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

AdapterFolder::AdapterFolder(const std::string& id_text)
{
    EXPECT_TRUE(write_file(path(status_file_name), status_file_bytes(id_text)));
    host_ = std::make_unique<host::FixedVolumeHost>(host::native(), dir.path());
    host::set_current(host_.get());
    found = find_device("NGP");
}

AdapterFolder::~AdapterFolder()
{
    // host_ is destroyed after this body, so the current host must stop pointing at it first.
    host::set_current(nullptr);
}

std::string AdapterFolder::path(const char* name) const
{
    return host::volume_path(dir.path(), name);
}

std::vector<uint8_t> AdapterFolder::command_file() const
{
    std::vector<uint8_t> bytes;
    read_file(path(command_file_name), &bytes);
    return bytes;
}

bool AdapterFolder::command_file_exists() const
{
    return file_exists(path(command_file_name));
}

void expect_framed(const std::vector<uint8_t>& file, size_t block_index)
{
    ASSERT_GE(file.size(), (block_index + 1) * 512);
    const uint8_t* b = file.data() + block_index * 512;
    EXPECT_EQ(b[0], 0x5A) << "block " << block_index;
    uint16_t crc = reference_crc16(b, 510);
    // Stored high byte first, over the 510 bytes before it.
    EXPECT_EQ(b[510], crc >> 8) << "block " << block_index;
    EXPECT_EQ(b[511], crc & 0xFF) << "block " << block_index;
}
