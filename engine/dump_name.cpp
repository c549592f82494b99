#include "engine/dump_name.h"

#include "cart/cart_header.h"
#include "device/host.h"
#include "engine/header_peek.h"

#include <cstdint>

namespace engine {

namespace {

constexpr int last_number = 999;

}  // namespace

std::string free_path_in_folder(const std::string& folder, const RomName& name)
{
    host::Host& files = host::current();
    for (int n = 1; n <= last_number; ++n) {
        const std::string file_name =
            n == 1 ? name.file_name() : name.stem + " (" + std::to_string(n) + ")" + name.extension;
        const std::string path = host::path_in_folder(folder, file_name);
        if (files.path_kind(path) == host::PathKind::missing)
            return path;
    }
    return std::string();
}

std::string dump_path_in_folder(const std::string& folder)
{
    uint8_t header[cart_header_size];
    const RomName name = peek_cart_header(header) ? suggest_rom_name(header) : default_rom_name();
    return free_path_in_folder(folder, name);
}

}  // namespace engine
