#include "engine/dump_name.h"

#include "engine/header_peek.h"
#include "host/host.h"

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
    return free_path_in_folder(folder, inserted_cart_rom_name());
}

}  // namespace engine
