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

void remove_stale_temp_files(const std::string& folder)
{
    const std::string at = folder.empty() ? std::string(".\\") : folder;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide_path(at + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now_time;
    GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const unsigned long long now = ticks(now_time);
    const unsigned long long stale = static_cast<unsigned long long>(stale_temp_file_seconds) * 10000000ULL;
    do {
        const std::string name = utf8_text(found.cFileName);
        // A folder or a reparse point is never one of ours.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !is_temp_file_name(name))
            continue;
        const unsigned long long written = ticks(found.ftLastWriteTime);
        // A running job holds its file open, shared with no one: the
        // delete then fails and the file stays.
        if (now > written && now - written > stale)
            DeleteFileW(wide_path(at + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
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
