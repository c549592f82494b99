// Cartridge bus operations built on command blocks.
// Every command operation returns whether its batch reached the adapter.
#pragma once

#include <cstdint>
#include <string>

bool cmd_bus_op1();
bool cmd_write_byte(uint32_t address, uint8_t byte);
// n pairs (at most 10) in one write of the command file. More than 10 is
// refused (false, nothing sent); 0 or less sends an empty batch.
bool cmd_write_sequence(const uint32_t* addresses, const uint8_t* bytes, int n);
// The same for up to max_cycle_batch pairs: room for both chips' erase
// cycles in one write, so that both chips start erasing from one command.
constexpr int max_cycle_batch = 20;
bool cmd_write_cycles(const uint32_t* addresses, const uint8_t* bytes, int n);
// Byte at address, read back from the status file. *ok (when given) is false
// when the command did not reach the adapter or the status read was short.
uint8_t cmd_read_byte(uint32_t address, bool* ok = nullptr);
// Sends length bytes (at most 3084288) as 502-byte data-write blocks, one
// write of the command file. A longer length is refused (false, nothing
// sent); a length of 0 or less sends an empty batch.
bool cmd_write_data(uint32_t address, const uint8_t* data, int length);
// One data-write block's payload: 1 to data_piece_size bytes at address.
constexpr int data_piece_size = 502;
struct DataPiece {
    uint32_t address;
    const uint8_t* data;
    int length;
};
// Each piece as one data-write block carrying its own address, all in one
// write of the command file, so pieces need not follow one another. More
// than max_data_pieces pieces, or a piece of a length outside 1 to
// data_piece_size, is refused (false, nothing sent).
constexpr int max_data_pieces = 6144;
bool cmd_write_pieces(const DataPiece* pieces, int n);
// Sends the key-block command and reads 2048 bytes of the status file into
// buf. Returns the number of bytes read (0 when the command did not reach
// the adapter).
int cmd_fetch_key_block(uint8_t* buf);

// count bytes of DUMP.ROM from offset into buf; returns the bytes read. The
// plain operation: jobs read cartridge memory with read_cart_memory
// (device/cart_memory.h), which owns the rule for the second chip.
int read_cart_window(uint8_t* buf, uint32_t count, uint32_t offset);
// The system's reason why the last read_cart_window delivered less than it
// asked for (e.g. "Permission denied"); empty when it did not, when the
// window file merely ended, or when there is none (no cartridge). The
// window file's path with it.
const std::string& last_window_failure();
std::string window_file_path();
// count bytes of X-BRIDGE.DMP from offset 0 into buf; returns the bytes read.
int read_status_file(uint8_t* buf, uint32_t count);

// Where cmd_write_data builds its blocks: room for 6144 blocks.
constexpr uint32_t write_buffer_size = 0x300000;
// 6144 blocks of 502 payload bytes.
constexpr int max_write_data_length = 3084288;
extern uint8_t write_buffer[write_buffer_size];

// Adapter file names.
extern const char* const command_file_name;  // "CMD.CMD"
extern const char* const status_file_name;   // "X-BRIDGE.DMP"
extern const char* const window_file_name;   // "DUMP.ROM"
