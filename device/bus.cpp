// Cartridge bus operations: command blocks for byte writes, batched flash
// command cycles, byte reads, data writes and the key fetch, and the reads of
// the adapter's result files.
#include "device/bus.h"

#include "device/cart_memory.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "host/files.h"
#include "host/host.h"

#include <cstring>

const char* const command_file_name = host::command_file;
const char* const status_file_name = host::status_file;
const char* const window_file_name = host::window_file;

// Shared by cmd_write_data and cmd_write_pieces, so each call overwrites the blocks of the one
// before. Its 0x300000 bytes are exactly 6144 blocks of 512.
uint8_t write_buffer[write_buffer_size];

namespace {

constexpr int block_size = 512;
constexpr int max_sequence = 10;

constexpr uint8_t group_bus = 0x08;
constexpr uint8_t op_bus_op1 = 0x01;
constexpr uint8_t op_write_byte = 0x02;
constexpr uint8_t op_read_byte = 0x03;
constexpr uint8_t op_write_data = 0x04;
constexpr uint8_t group_key = 0xF0;
constexpr uint8_t op_fetch_key = 0x04;

// Low byte first, 24 bits: 0x123456 is stored as 56 34 12, and anything above bit 23 is dropped.
void put_address(uint8_t* block, uint32_t address)
{
    block[3] = static_cast<uint8_t>(address);
    block[4] = static_cast<uint8_t>(address >> 8);
    block[5] = static_cast<uint8_t>(address >> 16);
}

// A data-write block for length (1..data_piece_size) bytes at address;
// what follows the payload up to the CRC is 0xFF, and so is byte 0 until
// the channel writes its signature.
void put_data_block(uint8_t* block, uint32_t address, const uint8_t* data, int length)
{
    block[0] = 0xFF;
    block[1] = group_bus;
    block[2] = op_write_data;
    put_address(block, address);
    block[6] = static_cast<uint8_t>(length);
    block[7] = static_cast<uint8_t>(length >> 8);
    std::memcpy(block + 8, data, static_cast<size_t>(length));
    // The fill ends before byte 510, where the channel puts the CRC. A length of 100 fills 402
    // bytes, 108 to 509; a length of 502 fills none. A longer one would make the count negative,
    // and so huge as a size_t, which is why both callers keep to data_piece_size.
    std::memset(block + 8 + length, 0xFF, static_cast<size_t>(510 - 8 - length));
}

bool send_single(uint8_t group, uint8_t opcode, uint32_t address, uint8_t byte)
{
    // The bytes an operation does not use go out as 0 here, not as the 0xFF of a data block.
    uint8_t block[block_size] = {};
    block[1] = group;
    block[2] = opcode;
    put_address(block, address);
    block[6] = byte;
    return send_command_blocks(block, block_size);
}

}  // namespace

bool cmd_bus_op1()
{
    return send_single(group_bus, op_bus_op1, 0, 0);
}

bool cmd_write_byte(uint32_t address, uint8_t byte)
{
    return send_single(group_bus, op_write_byte, address, byte);
}

bool cmd_write_sequence(const uint32_t* addresses, const uint8_t* bytes, int n)
{
    if (n > max_sequence)
        return false;
    return cmd_write_cycles(addresses, bytes, n);
}

bool cmd_write_cycles(const uint32_t* addresses, const uint8_t* bytes, int n)
{
    if (n > max_cycle_batch)
        return false;
    uint8_t blocks[max_cycle_batch * block_size] = {};
    // A negative length would be refused by the channel; as 0 it becomes an empty batch, which is
    // still sent.
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t* block = blocks + i * block_size;
        block[1] = group_bus;
        block[2] = op_write_byte;
        put_address(block, addresses[i]);
        block[6] = bytes[i];
    }
    return send_command_blocks(blocks, n * block_size);
}

// Sends the command, then takes the first byte of a 1024-byte status read. When nothing arrives
// the result is 0, which a cartridge byte may also be, so only *ok tells the two apart.
uint8_t cmd_read_byte(uint32_t address, bool* ok)
{
    uint8_t answer[1024] = {};
    bool sent = send_single(group_bus, op_read_byte, address, 0);
    int n = sent ? read_status_file(answer, sizeof answer) : 0;
    if (ok)
        *ok = sent && n == static_cast<int>(sizeof answer);
    return answer[0];
}

bool cmd_write_data(uint32_t address, const uint8_t* data, int length)
{
    if (length > max_write_data_length)
        return false;
    // Rounds up without adding to length first: 1004 bytes give 1003 / 502 + 1 = 2 blocks, 1005
    // give 3, the last carrying a single byte. At the maximum length this is 6144 blocks, which
    // just fill write_buffer.
    int pieces = length > 0 ? (length - 1) / data_piece_size + 1 : 0;
    // Only the blocks that are sent are built: the rest of the buffer is
    // never looked at.
    for (int k = 0; k < pieces; ++k) {
        int done = k * data_piece_size;
        int piece = length - done < data_piece_size ? length - done : data_piece_size;
        put_data_block(write_buffer + k * block_size, address + static_cast<uint32_t>(done), data + done,
                       piece);
    }
    return send_command_blocks(write_buffer, pieces * block_size);
}

bool cmd_write_pieces(const DataPiece* pieces, int n)
{
    if (n < 0 || n > max_data_pieces)
        return false;
    // All lengths are checked before the first block is built, so a refused call leaves
    // write_buffer as it was.
    for (int k = 0; k < n; ++k)
        if (pieces[k].length < 1 || pieces[k].length > data_piece_size)
            return false;
    for (int k = 0; k < n; ++k)
        put_data_block(write_buffer + k * block_size, pieces[k].address, pieces[k].data, pieces[k].length);
    return send_command_blocks(write_buffer, n * block_size);
}

// buf must have room for 2048 bytes. A short status read gives a smaller count, so callers compare
// the result with 2048 to know that the block is whole.
int cmd_fetch_key_block(uint8_t* buf)
{
    if (!send_single(group_key, op_fetch_key, 0, 0))
        return 0;
    return read_status_file(buf, 2048);
}

namespace {
// Written by read_cart_window alone; it describes the latest read, not the whole job.
std::string window_failure;  // last_window_failure
}

int read_cart_window(uint8_t* buf, uint32_t count, uint32_t offset)
{
    const std::string path = window_file_path();
    const int got = read_adapter_file(path, buf, count, offset, &window_failure);
    // Reported for short and failed reads too: read_cart_memory decides from this position whether
    // its next read in the second chip has to be made twice.
    note_window_read(offset, got);
    // No window file is no cartridge, which the jobs' own lines say.
    if (!window_failure.empty() && (window_failure == host::reason_no_adapter_file ||
                                    host::current().path_kind(path) == host::PathKind::missing))
        window_failure.clear();
    return got;
}

// The reference is to the one shared string, which the next read_cart_window may change; copy it
// to keep a reason.
const std::string& last_window_failure()
{
    return window_failure;
}

std::string window_file_path()
{
    return host::volume_path(device_root, window_file_name);
}

// The file holds what the adapter answered to a command, so the command goes first, as in
// cmd_read_byte and cmd_fetch_key_block.
int read_status_file(uint8_t* buf, uint32_t count)
{
    return read_adapter_file(host::volume_path(device_root, status_file_name), buf, count, 0);
}
