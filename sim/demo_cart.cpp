#include "sim/sim_adapter.h"

#include <cstring>

namespace sim {

namespace {

constexpr size_t demo_size = 0x10000;

}  // namespace

std::vector<uint8_t> demo_cart_image()
{
    std::vector<uint8_t> image(demo_size, 0xFF);
    // Header: licence text, entry point, catalog number 0 (no game has it),
    // version 0, Color system code, our own title.
    const char licence[] = " LICENSED FOR KESTREL DEMO  ";  // 28 bytes
    std::memcpy(image.data(), licence, 28);
    const uint8_t entry[4] = {0x40, 0x00, 0x20, 0x00};  // 0x200040, just past the header
    std::memcpy(image.data() + 0x1C, entry, 4);
    image[0x20] = 0x00;
    image[0x21] = 0x00;
    image[0x22] = 0x00;
    image[0x23] = 0x10;
    std::memcpy(image.data() + 0x24, "KESTREL DEMO", 12);
    std::memset(image.data() + 0x30, 0x00, 0x10);

    // Program area: an endless loop at the entry point, then a text and a
    // fixed pattern so that a dump shows more than erased bytes.
    const uint8_t loop[2] = {0x68, 0xFE};  // jr -2
    std::memcpy(image.data() + 0x40, loop, sizeof loop);
    const char text[] = "Kestrel demo cartridge: a small image of our own for the simulated adapter.";
    std::memcpy(image.data() + 0x100, text, sizeof text);
    for (size_t i = 0x200; i < 0xF000; ++i)
        image[i] = uint8_t((i * 37 + (i >> 8) * 11) & 0xFF);
    return image;
}

void load_official_demo(Adapter& adapter, uint32_t chip_size)
{
    adapter.set_cart(official_cart(chip_size));
    const std::vector<uint8_t> image = demo_cart_image();
    adapter.load_memory(image.data(), image.size(), 0);
    // A save as a game leaves one: a few records, the rest of the sector erased.
    std::vector<uint8_t> save(0x2000, 0xFF);
    const char text[] = "KESTREL DEMO SAVE";
    std::memcpy(save.data(), text, sizeof text);
    for (size_t i = 0x40; i < 0x240; ++i)
        save[i] = uint8_t((i * 13) & 0xFF);
    adapter.load_memory(save.data(), save.size(), chip_size - official_save_offset_from_top);
}

}  // namespace sim
