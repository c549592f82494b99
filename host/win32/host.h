// The Win32 host: drive letters, volume labels and unbuffered file access
// through KERNEL32. Paths and texts are UTF-8, handed to the wide calls
// (text.h). Only built for Windows.
#pragma once

#include "host/host.h"

namespace host {

class Win32Host : public Host {
public:
    // Existing drive letters A to Z in that order, of those only the
    // removable ones, with root "X:" and the label the volume reports.
    std::vector<Volume> removable_volumes() override;
    // CreateFileW with FILE_FLAG_NO_BUFFERING; reads go through a
    // sector-aligned buffer, since callers' buffers are not aligned.
    std::unique_ptr<File> open_uncached(const std::string& path, uint64_t offset,
                                        std::string* reason) override;
    // FILE_FLAG_OPEN_REPARSE_POINT: a link is looked at, not followed, and
    // only a plain disk file (GetFileType, GetFileInformationByHandle) is read.
    std::unique_ptr<File> open_adapter_file(const std::string& path, uint64_t offset,
                                            std::string* reason) override;
    // OPEN_ALWAYS without following a reparse point, the same check, then
    // emptied, one WriteFile, FlushFileBuffers before the handle is closed.
    // -1 when the data is not known to be on the device.
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             WriteFailure* failure) override;
    // output.cpp. The attributes tell a folder and a read-only file;
    // a symbolic link is replaced itself, not followed. A CREATE_NEW
    // temporary file; the room taken with
    // SetFileInformationByHandle(FileAllocationInfo), else SetEndOfFile;
    // FlushFileBuffers, then MoveFileExW replacing the target, written
    // through, or publishing a new name without MOVEFILE_REPLACE_EXISTING;
    // the adapter's volume told by the volume the path lies on
    // (GetVolumePathNameW).
    std::unique_ptr<OutputFile> create_output(const std::string& path, bool in_folder,
                                              const std::string& adapter_root, std::string* reason) override;
    // A named mutex of the session, taken with no wait (adapter_mutex.cpp),
    // once the adapter's files are found to be plain files or missing.
    ClaimResult claim_adapter(const std::string& root) override;
    PathKind path_kind(const std::string& path) override;
    // GetFileSizeEx on a handle opened for its attributes only.
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override;
};

// Whether the adapter's file at path, looked at without following a reparse
// point, is missing or a plain disk file; false with the reason (a link, a
// folder, a pipe or a device) otherwise.
bool adapter_file_plain(const std::string& path, std::string* reason);

// The system's text for an error code (FormatMessageW, in UTF-8), without
// the final full stop and line break.
std::string win32_error_text(unsigned long code);

// New files (new_file.cpp).
// A new empty file with a temporary name in the folder of beside, opened for
// writing and shared with no one (CREATE_NEW); *temp is its name. The
// handle, or INVALID_HANDLE_VALUE with the error in GetLastError.
void* create_temp_file(const std::string& beside, std::string* temp);

}  // namespace host
