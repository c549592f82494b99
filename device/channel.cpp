// The command-block file channel.
#include "device/channel.h"

#include "device/bus.h"
#include "device/crc16_table.h"
#include "device/discovery.h"
#include "host/host.h"

namespace {

constexpr int block_size = 512;

}  // namespace

uint16_t crc16_block(const uint8_t* data, int length)
{
    uint16_t crc = 0;
    for (int i = 0; i < length - 2; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ crc16_table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

bool send_command_blocks(uint8_t* buf, int length)
{
    // A partial record would be framed past the end of the caller's buffer,
    // and the adapter refuses it anyway.
    if (length < 0 || length % block_size != 0)
        return false;
    // No adapter found yet: there is no volume to write to.
    if (device_root.empty())
        return false;
    for (int off = 0; off < length; off += block_size) {
        uint8_t* block = buf + off;
        block[0] = 'Z';
        uint16_t crc = crc16_block(block, block_size);
        block[510] = static_cast<uint8_t>(crc >> 8);
        block[511] = static_cast<uint8_t>(crc & 0xFF);
    }
    std::string path = host::volume_path(device_root, command_file_name);
    long long written = host::current().write_in_place(path, buf, static_cast<size_t>(length));
    return written == length;
}
