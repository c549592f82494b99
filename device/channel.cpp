// The command-block file channel.
#include "device/channel.h"

#include "device/bus.h"
#include "device/crc16_table.h"
#include "device/discovery.h"
#include "host/host.h"

namespace {

constexpr int block_size = 512;

// Only the thread of the running job sends.
host::WriteFailure send_failure;

}  // namespace

const host::WriteFailure& last_send_failure()
{
    return send_failure;
}

void forget_send_failure()
{
    send_failure = {};
}

uint16_t crc16_block(const uint8_t* data, int length)
{
    uint16_t crc = 0;
    for (int i = 0; i < length - 2; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ crc16_table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

bool send_command_blocks(uint8_t* buf, int length)
{
    if (length < 0 || length % block_size != 0 || device_root.empty()) {
        // A partial record would be framed past the end of the caller's
        // buffer, and the adapter refuses it anyway; with no adapter found
        // there is no volume to write to.
        send_failure = {};
        return false;
    }
    for (int off = 0; off < length; off += block_size) {
        uint8_t* block = buf + off;
        block[0] = 'Z';
        uint16_t crc = crc16_block(block, block_size);
        block[510] = static_cast<uint8_t>(crc >> 8);
        block[511] = static_cast<uint8_t>(crc & 0xFF);
    }
    std::string path = host::volume_path(device_root, command_file_name);
    host::WriteFailure failure;
    const long long written =
        host::current().write_in_place(path, buf, static_cast<size_t>(length), &failure);
    host::note_activity();
    if (written == length)
        return true;
    send_failure = failure;
    return false;
}
