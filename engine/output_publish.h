// The last step of every job that writes a file of its own (a dump, a save
// backup, the copy made before a restore): the content into the output file
// made before the work, then the file put in place of the one its name
// named, or under a name nothing has.
#pragma once

#include "cart/rom_name.h"
#include "host/host.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct Published {
    std::string written;  // the file written; empty when it failed
    std::string reason;   // the system's reason of a failure (empty: every free name was taken)
};

// Writes the n bytes at data into out (none when data is null: the caller
// wrote them already) and publishes it: in place of the
// file at path when out was made for one that was there (replaces()); else,
// in folder (with its separator, empty for the current folder), under
// name.file_name() or the first free "STEM (n)EXT" (publish_under_free_name).
Published publish_output(host::OutputFile& out, const std::string& path, const std::string& folder,
                         const RomName& name, const uint8_t* data, size_t n);

}  // namespace engine
