// How the adapter's firmware checks one received command block. Kept apart
// from the device link's framing on purpose: the two are written separately
// so that a fault in one is caught by the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

constexpr size_t block_size = 512;
constexpr uint16_t max_data_length = 502;

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection), bit by bit.
uint16_t xmodem_crc(const uint8_t* data, size_t n);

enum class BlockVerdict {
    ok,
    bad_signature,  // byte 0 is not 'Z'
    bad_crc,        // bytes 510-511 (high first) do not match bytes 0-509
    unknown_command,
    bad_length,  // data write with length 0 or above 502
};

// Checks one complete 512-byte block.
BlockVerdict check_block(const uint8_t* block);

// Command groups and opcodes the firmware knows.
constexpr uint8_t group_bus = 0x08;
constexpr uint8_t op_bus1 = 0x01;
constexpr uint8_t op_write_byte = 0x02;
constexpr uint8_t op_read_byte = 0x03;
constexpr uint8_t op_write_data = 0x04;
constexpr uint8_t group_key = 0xF0;
constexpr uint8_t op_fetch_key = 0x04;

}  // namespace sim
