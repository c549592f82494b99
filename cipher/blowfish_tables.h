// The standard Blowfish initial P-array and S-boxes.
#pragma once

#include <cstdint>

extern const uint32_t blowfish_initial_p[18];
extern const uint32_t blowfish_initial_s[4][256];
