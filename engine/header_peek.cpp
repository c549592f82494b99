#include "engine/header_peek.h"

#include "cart/cart_header.h"
#include "device/cart_memory.h"
#include "device/discovery.h"

namespace engine {

bool peek_cart_header(uint8_t* header)
{
    if (!find_device("NGP"))
        return false;
    // Another process's job on this adapter must not be disturbed.
    const host::ClaimResult claim = claim_device();
    if (!claim.held)
        return false;
    return read_cart_memory(header, cart_header_size, 0) == cart_header_size;
}

RomName inserted_cart_rom_name()
{
    uint8_t header[cart_header_size];
    return peek_cart_header(header) ? suggest_rom_name(header) : default_rom_name();
}

}  // namespace engine
