// Files that appear whole or not at all, for the host implementations: a
// temporary file made beside the name it is for, and that file, once
// finished, given a name only where nothing has it. The simulator's
// cartridge file and a dump into a folder both come into being this way.
#pragma once

#include <string>

namespace host {

// How long a temporary file of ours lives at most while its job runs: one
// older than this, that no running job holds, was left by a job that was
// killed. (A dump keeps one from its start to its end, minutes.)
constexpr long stale_temp_file_seconds = 3600;

// Removes from folder this program's temporary files (is_temp_file_name)
// that a killed job left behind: older than stale_temp_file_seconds and held
// by no running job (on Linux none holds its lock, hold_temp_file; on
// Windows none has it open). Nothing else is looked at; what cannot be
// removed stays.
void remove_stale_temp_files(const std::string& folder);

// An output file's publish_new, for one whose finished content is the
// temporary file temp: the name name in folder (with its separator), with
// place_under_new_name. False with *taken set when something has the name,
// else false with the reason.
bool publish_temp_file(const std::string& temp, const std::string& folder, const std::string& name,
                       bool* taken, std::string* reason);

// Each platform's own steps of a new file are in host/linux/host.h and
// host/win32/host.h.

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
