// The command-block file channel and the uncached reads and safe writes of
// host files.
#include "device/channel.h"

#include "device/bus.h"
#include "device/crc16_table.h"
#include "device/discovery.h"
#include "device/host.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int block_size = 512;
constexpr uint32_t read_step = 1024;

// A name beside the target that no existing file is using.
bool pick_temp_name(const std::string& target, std::string* out)
{
    std::random_device rd;
    std::mt19937 gen(rd() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(gen()));
        std::string candidate = target + suffix;
        if (!host::current().open_uncached(candidate, 0)) {
            *out = candidate;
            return true;
        }
    }
    return false;
}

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

int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset)
{
    std::unique_ptr<host::File> file = host::current().open_uncached(path, offset);
    if (!file)
        return 0;
    uint32_t total = 0;
    for (uint32_t pos = 0; pos < count; pos += read_step) {
        // The last step never runs past count, even for a count that is not
        // a multiple of the step.
        uint32_t want = count - pos < read_step ? count - pos : read_step;
        size_t got = file->read(buf + pos, want);
        total += static_cast<uint32_t>(got);
        if (got < want)
            break;
    }
    return static_cast<int>(total);
}

int write_output_file(const std::string& path, const uint8_t* buf, int count)
{
    if (count < 0)
        return 0;
    host::Host& h = host::current();
    std::string temp;
    if (!pick_temp_name(path, &temp))
        return 0;
    long long written = h.write_in_place(temp, buf, static_cast<size_t>(count));
    if (written != count || !h.rename_replace(temp, path)) {
        // Also when the write failed after the file was created.
        h.remove_file(temp);
        return 0;
    }
    return count;
}
