// The header scrambled under the key of the adapter at hand.
#pragma once

#include <cstdint>

// Sends the bus command that comes before the key fetch, fetches the key
// block into scratch_buffer and scrambles bytes 0..255 of image with its
// first 8 bytes. False, with image untouched, when a command did not reach
// the adapter or the key block came back short.
bool scramble_with_adapter_key(uint8_t* image);
