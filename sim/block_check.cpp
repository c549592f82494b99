/*
 * Judges one received block by signature, then checksum, then group and opcode; the first test
 * that fails gives the verdict. The CRC comes before the command fields, so those are interpreted
 * only once the checksum matches.
 */
#include "sim/block_check.h"

namespace sim {

uint16_t xmodem_crc(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint16_t(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

BlockVerdict check_block(const uint8_t* block)
{
    if (block[0] != 'Z')
        return BlockVerdict::bad_signature;
    const uint16_t stored = uint16_t(block[510] << 8 | block[511]);
    if (xmodem_crc(block, 510) != stored)
        return BlockVerdict::bad_crc;
    const uint8_t group = block[1], op = block[2];
    if (group == group_bus) {
        if (op == op_write_data) {
            const uint16_t length = uint16_t(block[6] | block[7] << 8);
            // The payload starts at byte 8 and the CRC at byte 510, which leaves 502 bytes.
            // run_block copies into a buffer of exactly that size, relying on this test.
            if (length == 0 || length > max_data_length)
                return BlockVerdict::bad_length;
            return BlockVerdict::ok;
        }
        if (op == op_bus1 || op == op_write_byte || op == op_read_byte)
            return BlockVerdict::ok;
        return BlockVerdict::unknown_command;
    }
    if (group == group_key && op == op_fetch_key)
        return BlockVerdict::ok;
    return BlockVerdict::unknown_command;
}

}  // namespace sim
