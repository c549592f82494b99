// A quick look at the inserted cartridge's header, for the window's
// suggestions and confirmations: no chip probe, no report.
#pragma once

#include <cstdint>

namespace engine {

// Finds and claims the adapter and reads the first cart_header_size bytes
// of the cartridge into header, as the Info report reads its header window.
// False when no adapter was found, another process holds it, or the read
// came back short (no cartridge); header is then undefined.
bool peek_cart_header(uint8_t* header);

}  // namespace engine
