// Where a dump into a folder goes: a name nothing has yet, taken at the
// moment the file is published, so that a file some other program (or a
// second dump) put there meanwhile is never replaced.
#pragma once

#include "cart/rom_name.h"
#include "host/host.h"

#include <string>

namespace engine {

// The n-th name tried for name: its file name for 1, "STEM (n)EXT" after.
std::string numbered_file_name(const RomName& name, int n);

// The highest number tried before a folder counts as having no free name.
constexpr int last_free_number = 999;

// Publishes out under name.file_name() or, when something has that name (a
// file, a folder, a link, anything), the first free one of "STEM (2)EXT" up
// to "STEM (999)EXT", each with publish_new, which never replaces. Returns
// the name taken; empty when publishing failed, with the reason in *reason
// (empty when every name was taken).
std::string publish_under_free_name(host::OutputFile& out, const RomName& name, std::string* reason);

}  // namespace engine
