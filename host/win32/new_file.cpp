// New files on Windows: CREATE_NEW for the temporary file, and MoveFileExW
// without MOVEFILE_REPLACE_EXISTING for its name, which refuses a name in use
// on every filesystem.
#include "host/new_file.h"
#include "host/temp_file_note.h"

#include "host/host.h"
#include "host/win32/host.h"
#include "host/win32/text.h"

#include "host/win32/api.h"

namespace host {

void* create_temp_file(const std::string& beside, std::string* temp)
{
    const std::string prefix = folder_prefix(beside);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + temp_file_name();
        HANDLE h = CreateFileW(wide_path(*temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool place_under_new_name(const std::string& temp, const std::string& path, bool* taken, std::string* reason)
{
    *taken = false;
    // Written through: the new name is on the device when the move returns.
    if (MoveFileExW(wide_path(temp).c_str(), wide_path(path).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD err = GetLastError();
    *taken = err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS;
    return fail(reason, win32_error_text(err));
}

void remove_file_at_once(const char* path)
{
    // The console's handler runs on a thread of its own, where allocating
    // is safe. A file still open for writing is shared with no one and
    // stays (the handle dies with the process, the name with a sweep).
    DeleteFileW(wide_path(path).c_str());
}

}  // namespace host
