// Making a test block whose CRC-32 is a chosen value.
#pragma once

#include <cstddef>
#include <cstdint>

// Overwrites the four bytes at block[patch_offset .. patch_offset + 3] so that
// crc32_buffer(len, block) == target; every other byte stays. CRC-32 is
// linear, so four free bytes anywhere in the block always suffice. Returns
// false (block untouched) when the four bytes do not fit inside len.
bool patch_crc32(uint8_t* block, size_t len, size_t patch_offset, uint32_t target);
