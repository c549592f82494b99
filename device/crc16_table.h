// Lookup table of the command-block checksum.
#pragma once

#include <cstdint>

extern const uint16_t crc16_table[256];
