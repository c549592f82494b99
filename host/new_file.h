// Files that appear whole or not at all, for the host implementations: a
// temporary file made beside the name it is for, and that file, once
// finished, given a name only where nothing has it. The simulator's
// cartridge file and a dump into a folder both come into being this way.
#pragma once

#include <string>

namespace host {

#ifdef _WIN32
// A new empty file with a temporary name in the folder of beside, opened for
// writing and shared with no one (CREATE_NEW); *temp is its name. The
// handle, or INVALID_HANDLE_VALUE with the error in GetLastError.
void* create_temp_file(const std::string& beside, std::string* temp);
#else
// A new empty file with a temporary name in the folder of beside, opened for
// writing with mode under the umask (O_EXCL); *temp is its name. The
// descriptor, or -1 with errno set.
int create_temp_file(const std::string& beside, unsigned mode, std::string* temp);
// Syncs the folder of path, so that a name given there reaches the device
// too; where a filesystem cannot sync a folder, the name is as safe as it
// makes it.
void sync_folder(const std::string& path);
#endif

// Gives the finished file temp the name path, in the same folder, only while
// nothing has that name (a file, a folder, a link, even one to nothing), with
// calls that never replace anything; the new name reaches the device before
// this returns. Where the filesystem lacks the rename that refuses to
// replace, a second link refuses the same way; where it has no links either,
// the name is first claimed with an empty file of our own, which the rename
// then replaces. False with *taken set when something has the name, false
// otherwise on any other failure; *reason is the system's text either way.
// On failure temp is left as it was, for the caller to try another name or
// to remove, and path names what it named before.
bool place_under_new_name(const std::string& temp, const std::string& path, bool* taken, std::string* reason);

}  // namespace host
