#pragma once

#include <cstdint>

// CRC-32/ISO-HDLC of count bytes; 0 for count <= 0. The table is filled
// once, safely from any thread.
uint32_t crc32_buffer(int32_t count, const uint8_t* data);
