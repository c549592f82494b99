// The command-block file channel and the uncached reads and safe writes of
// host files.
#include "device/channel.h"

#include "device/bus.h"
#include "device/crc16_table.h"
#include "device/discovery.h"
#include "device/host.h"

namespace {

constexpr int block_size = 512;
constexpr uint32_t read_step = 1024;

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

int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                     std::string* reason)
{
    if (reason)
        reason->clear();
    std::unique_ptr<host::File> file = host::current().open_uncached(path, offset, reason);
    if (!file)
        return 0;
    uint32_t total = 0;
    for (uint32_t pos = 0; pos < count; pos += read_step) {
        // The last step never runs past count, even for a count that is not
        // a multiple of the step.
        uint32_t want = count - pos < read_step ? count - pos : read_step;
        size_t got = file->read(buf + pos, want);
        total += static_cast<uint32_t>(got);
        if (got < want) {
            if (reason)
                *reason = file->error();
            break;
        }
    }
    return static_cast<int>(total);
}

bool check_output_target(const std::string& path, std::string* reason)
{
    return host::current().check_output(path, reason);
}

int write_output_file(const std::string& path, const uint8_t* buf, int count, std::string* reason)
{
    if (count < 0) {
        host::fail(reason, "Invalid image size");
        return 0;
    }
    if (!host::current().replace_file(path, buf, static_cast<size_t>(count), reason))
        return 0;
    return count;
}
