/*
 * Takes the adapter's key from the shared scratch_buffer, whose earlier contents are lost, and
 * hands it to scramble_header.
 */
#include "cipher/adapter_key.h"

#include "cipher/scramble.h"
#include "device/buffers.h"
#include "device/bus.h"

#include <cstring>

namespace {

constexpr int key_block_size = 2048;
constexpr int key_size = 8;

}  // namespace

bool scramble_with_adapter_key(uint8_t* image)
{
    // The fetch is not sent when the bus command fails.
    if (!cmd_bus_op1() || cmd_fetch_key_block(scratch_buffer) != key_block_size)
        return false;
    uint8_t key[key_size];
    std::memcpy(key, scratch_buffer, key_size);
    scramble_header(key, image);
    return true;
}
