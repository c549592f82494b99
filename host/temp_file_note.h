// The temporary files this process has made and not yet named or removed,
// so that an end that cannot wait for their owners (an interrupt that finds
// the program stuck in a call) removes them first. Each is kept in a fixed
// slot: remove_noted_temp_files() takes no lock and allocates nothing, and
// may run in a signal handler.
#pragma once

#include <string>

namespace host {

// Notes path while it lives (or until forget); a path too long for a slot,
// or one more than the slots hold, is not noted.
class TempFileNote {
public:
    explicit TempFileNote(const std::string& path);
    ~TempFileNote();
    TempFileNote(const TempFileNote&) = delete;
    TempFileNote& operator=(const TempFileNote&) = delete;

    // The file took its name or is gone: nothing to remove any more.
    void forget();

private:
    int slot_ = -1;
};

// Removes every noted file, for a process about to end at once.
void remove_noted_temp_files();

// Removes the file at path (UTF-8) without allocating or locking: unlink on
// Linux, DeleteFileW on Windows (new_file.cpp of each platform).
void remove_file_at_once(const char* path);

}  // namespace host
