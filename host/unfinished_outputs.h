// The temporary files of the output files on their way, for a process that
// must end while a job cannot: a window whose job sits in a call into a
// volume that does not answer, quit at the user's word. Each OutputFile
// of the native hosts is listed while it lives.
#pragma once

#include <string>

namespace host {

// An output file's temporary file, made now; and gone again (published or
// removed) when the output file ends.
void output_started(const std::string& temp);
void output_ended(const std::string& temp);

// Removes every temporary file still listed, without waiting for the jobs
// that write them; for a process about to end at once. A file already
// published under its name has left the list or its temporary name.
void remove_unfinished_outputs();

}  // namespace host
