/*
 * Defines both buffers in zero-initialized static storage, aligned to 4096 bytes.
 */
#include "device/buffers.h"

alignas(4096) uint8_t rom_buffer[rom_buffer_size];
alignas(4096) uint8_t scratch_buffer[scratch_buffer_size];
