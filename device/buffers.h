// Image buffers shared by the jobs and the flash probes; only one job uses
// them at a time.
#pragma once

#include <cstdint>

constexpr uint32_t rom_buffer_size = 0x400000;
constexpr uint32_t scratch_buffer_size = 0x20000;

extern uint8_t rom_buffer[rom_buffer_size];
extern uint8_t scratch_buffer[scratch_buffer_size];
