// A quick look at the inserted cartridge's header, for the window's
// suggestions and confirmations: no chip probe, no report. What it names
// is unverified; a dump into a folder is named once its image is checked.
#pragma once

#include "cart/rom_name.h"

#include <cstdint>

namespace engine {

// Finds and claims the adapter and reads the first cart_header_size bytes
// of the cartridge into header, as the Info report reads its header window.
// False when no adapter was found, another process holds it, or the read
// came back short (no cartridge); header is then undefined.
bool peek_cart_header(uint8_t* header);

// The name suggested for a dump of the inserted cartridge, from that look
// at its header; default_rom_name() when it cannot be read.
RomName inserted_cart_rom_name();

}  // namespace engine
