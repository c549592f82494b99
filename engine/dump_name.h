// Where a dump into a folder goes: the name suggested for the inserted
// cartridge, in that folder, under a name nothing has yet.
#pragma once

#include "cart/rom_name.h"

#include <string>

namespace engine {

// folder + the separator + name.file_name(), or, when that name is taken
// (a file, a folder, a link, anything), the first free one of "STEM (2)EXT"
// up to "STEM (999)EXT". Empty when every one of them is taken.
std::string free_path_in_folder(const std::string& folder, const RomName& name);

// free_path_in_folder with the name suggested for the inserted cartridge
// (inserted_cart_rom_name).
std::string dump_path_in_folder(const std::string& folder);

}  // namespace engine
