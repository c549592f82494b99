// Output files of the Win32 host: the check before a job and the replacing
// write; and what a name stands for, when a front end looks for a free one.
#include "host/host_win32.h"

#include "host/win32_text.h"

#include "host/win32_api.h"

namespace host {

namespace {

// Attributes a replaced file keeps: the others come with the new file.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct Target {
    bool exists = false;
    DWORD attributes = 0;
};

// What path names now: nothing (its folder is then checked by creating a
// file there), a file that may be replaced, or a refusal.
bool find_target(const std::string& path, Target* t, std::string* reason)
{
    const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND)
            return fail(reason, win32_error_text(err));
        t->exists = false;
        return true;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(reason, reason_folder);
    // The replacing move would fail on it, and the user marked it so.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return fail(reason, win32_error_text(ERROR_ACCESS_DENIED));
    t->exists = true;
    t->attributes = attributes;
    return true;
}

HANDLE create_temp(const std::string& target, std::string* temp)
{
    const std::string prefix = folder_prefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + temp_file_name();
        HANDLE h = CreateFileW(wide_path(*temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE h, const uint8_t* buf, size_t n)
{
    while (n > 0) {
        const DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD written = 0;
        if (!WriteFile(h, buf, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        buf += written;
        n -= written;
    }
    return true;
}

}  // namespace

bool Win32Host::check_output(const std::string& path, std::string* reason)
{
    Target t;
    if (!find_target(path, &t, reason))
        return false;
    std::string probe;
    HANDLE h = create_temp(path, &probe);
    if (h == INVALID_HANDLE_VALUE)
        return fail(reason, win32_error_text(GetLastError()));
    CloseHandle(h);
    DeleteFileW(wide_path(probe).c_str());
    return true;
}

bool Win32Host::replace_file(const std::string& path, const uint8_t* buf, size_t n, std::string* reason)
{
    Target t;
    if (!find_target(path, &t, reason))
        return false;
    std::string temp;
    HANDLE h = create_temp(path, &temp);
    if (h == INVALID_HANDLE_VALUE)
        return fail(reason, win32_error_text(GetLastError()));
    bool ok = write_all(h, buf, n) && FlushFileBuffers(h);
    DWORD err = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(h);
    if (ok && !MoveFileExW(wide_path(temp).c_str(), wide_path(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        err = GetLastError();
    }
    if (!ok) {
        DeleteFileW(wide_path(temp).c_str());
        return fail(reason, win32_error_text(err));
    }
    if (t.exists && (t.attributes & kept_attributes)) {
        const DWORD now = GetFileAttributesW(wide_path(path).c_str());
        if (now != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wide_path(path).c_str(), now | (t.attributes & kept_attributes));
    }
    return true;
}

PathKind Win32Host::path_kind(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? PathKind::missing
                                                                          : PathKind::other;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::folder : PathKind::other;
}

}  // namespace host
