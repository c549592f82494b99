// The command-block file channel: framed records written as CMD.CMD.
#pragma once

#include "host/host.h"

#include <cstdint>
#include <string>

// CRC-16/XMODEM over the first length - 2 bytes of data; 0 for length <= 2.
uint16_t crc16_block(const uint8_t* data, int length);

// Frames each 512-byte record of buf in place ('Z' at byte 0, CRC-16 at
// 510-511, high byte first) and writes the whole batch as CMD.CMD on the
// adapter in one write. True only when the whole batch reached the file.
bool send_command_blocks(uint8_t* buf, int length);

// Why the last send_command_blocks that failed did so, when the host said
// why (the file that could not keep the batch and the system's reason).
// Kept over later sends that succeed (the reset after a failed step), so the
// job can tell its cause; empty when that send failed for no reason the host
// knew, or none failed since forget_send_failure.
const host::WriteFailure& last_send_failure();
// Called as a job claims the adapter.
void forget_send_failure();
