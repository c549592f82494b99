// Deterministic test data: the same seed gives the same bytes on every
// platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// n pseudo-random bytes. With no_ff, 0xFF (the erased value of flash) never
// occurs, so programmed data can always be told from an erased cell.
std::vector<uint8_t> test_bytes(size_t n, uint32_t seed = 1, bool no_ff = false);
