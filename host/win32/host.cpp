#include "host/win32/host.h"

#include "host/win32/text.h"

#include "host/win32/api.h"

#include <cstring>
#include <limits>
#include <string>

namespace host {

namespace {

// Unbuffered reads need a buffer aligned to the sector size; 4096 covers
// both 512-byte and 4K-sector devices.
constexpr size_t kSectorAlign = 4096;

class Win32File : public File {
public:
    explicit Win32File(HANDLE h) : h_(h) {}
    ~Win32File() override
    {
        if (bounce_)
            VirtualFree(bounce_, 0, MEM_RELEASE);
        CloseHandle(h_);
    }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    size_t read(uint8_t* buf, size_t n) override
    {
        error_.clear();
        if (n == 0 || n > std::numeric_limits<DWORD>::max())
            return 0;
        if (!reserve(n)) {
            error_ = win32_error_text(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        DWORD got = 0;
        if (!ReadFile(h_, bounce_, static_cast<DWORD>(n), &got, nullptr)) {
            error_ = win32_error_text(GetLastError());
            return 0;
        }
        std::memcpy(buf, bounce_, got);
        return got;
    }

    std::string error() const override { return error_; }

    bool stamp(FileStamp* out) const override
    {
        FILE_BASIC_INFO basic;
        LARGE_INTEGER size;
        if (!GetFileInformationByHandleEx(h_, FileBasicInfo, &basic, sizeof basic) ||
            !GetFileSizeEx(h_, &size))
            return false;
        // The times count 100 ns steps.
        out->size = static_cast<uint64_t>(size.QuadPart);
        out->modified_ns = static_cast<int64_t>(basic.LastWriteTime.QuadPart) * 100;
        out->changed_ns = static_cast<int64_t>(basic.ChangeTime.QuadPart) * 100;
        return true;
    }

private:
    bool reserve(size_t n)
    {
        if (n <= capacity_)
            return true;
        if (bounce_)
            VirtualFree(bounce_, 0, MEM_RELEASE);
        capacity_ = (n + kSectorAlign - 1) / kSectorAlign * kSectorAlign;
        // VirtualAlloc hands out whole pages, so the buffer is page-aligned.
        bounce_ = VirtualAlloc(nullptr, capacity_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!bounce_)
            capacity_ = 0;
        return bounce_ != nullptr;
    }

    HANDLE h_;
    void* bounce_ = nullptr;
    size_t capacity_ = 0;
    std::string error_;
};

// Why path would not open (err): a folder cannot be opened as a file, so
// say that rather than "access denied".
void set_open_reason(std::string* reason, const std::string& path, DWORD err)
{
    const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    fail(reason, folder ? std::string(reason_folder) : win32_error_text(err));
}

// Whether the open handle h is a plain file on a disk: not a pipe or a
// device, and not a reparse point (a symbolic link, a junction) that it was
// opened as because following was turned off.
bool plain_disk_file(HANDLE h, std::string* reason)
{
    if (GetFileType(h) != FILE_TYPE_DISK)
        return fail(reason, reason_not_regular);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info))
        return fail(reason, win32_error_text(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return fail(reason, reason_symbolic_link);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(reason, reason_folder);
    return true;
}

}  // namespace

bool adapter_file_plain(const std::string& path, std::string* reason)
{
    // Backup semantics: a folder opens too, to be told apart.
    HANDLE h = CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Missing is fine: the job makes its command file. Whatever else keeps
    // it from opening, the job's own opens tell.
    if (h == INVALID_HANDLE_VALUE)
        return true;
    const bool plain = plain_disk_file(h, reason);
    CloseHandle(h);
    return plain;
}

namespace {

std::unique_ptr<File> open_for_reading(const std::string& path, uint64_t offset, DWORD flags,
                                       std::string* reason)
{
    HANDLE h = CreateFileW(wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_open_reason(reason, path, GetLastError());
        return nullptr;
    }
    // Pipes and devices (CON, NUL, COM1) are not image files; an adapter
    // file must not be a link either.
    std::string why;
    const bool plain = (flags & FILE_FLAG_OPEN_REPARSE_POINT)
                           ? plain_disk_file(h, &why)
                           : (GetFileType(h) == FILE_TYPE_DISK || fail(&why, reason_not_regular));
    if (!plain) {
        CloseHandle(h);
        fail(reason, why);
        return nullptr;
    }
    // With the high part passed, the low part counts as unsigned: offsets past
    // 2 GiB are positioned correctly instead of failing.
    LONG high = static_cast<LONG>(offset >> 32);
    const DWORD low = SetFilePointer(h, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        // Reading from the wrong place would hand back wrong data.
        fail(reason, win32_error_text(GetLastError()));
        CloseHandle(h);
        return nullptr;
    }
    return std::make_unique<Win32File>(h);
}

}  // namespace

std::vector<Volume> Win32Host::removable_volumes()
{
    std::vector<Volume> volumes;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (DWORD{1} << i)))
            continue;
        const char letter = static_cast<char>('A' + i);
        // The volume calls want the root directory with its backslash.
        const wchar_t dir[4] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
        if (GetDriveTypeW(dir) != DRIVE_REMOVABLE)
            continue;
        // Cleared first: a failed call leaves an empty label behind.
        wchar_t label[MAX_PATH + 1];
        std::memset(label, 0, sizeof label);
        GetVolumeInformationW(dir, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        label[MAX_PATH] = 0;
        volumes.push_back(Volume{std::string{letter, ':'}, utf8_text(label)});
    }
    return volumes;
}

std::string win32_error_text(unsigned long code)
{
    wchar_t text[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             text, sizeof text / sizeof text[0], nullptr);
    while (n > 0 &&
           (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' || text[n - 1] == L'.'))
        --n;
    if (n == 0)
        return "Error " + std::to_string(code);
    return utf8_text(std::wstring(text, n));
}

std::unique_ptr<File> Win32Host::open_uncached(const std::string& path, uint64_t offset, std::string* reason)
{
    return open_for_reading(path, offset, 0, reason);
}

std::unique_ptr<File> Win32Host::open_adapter_file(const std::string& path, uint64_t offset,
                                                   std::string* reason)
{
    return open_for_reading(path, offset, FILE_FLAG_OPEN_REPARSE_POINT, reason);
}

long long Win32Host::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                    WriteFailure* failure)
{
    if (n > std::numeric_limits<DWORD>::max())
        return write_failed(path, win32_error_text(ERROR_INVALID_PARAMETER), failure);
    // Opened as it is (a link itself, not where it leads) and emptied only
    // once it is known to be a plain file.
    HANDLE h = CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::string why;
        set_open_reason(&why, path, GetLastError());
        return write_failed(path, why, failure);
    }
    std::string why;
    if (!plain_disk_file(h, &why)) {
        CloseHandle(h);
        return write_failed(path, why, failure);
    }
    if (!SetEndOfFile(h)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        return write_failed(path, win32_error_text(err), failure);
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(h, buf, static_cast<DWORD>(n), &written, nullptr);
    DWORD err = ok ? NO_ERROR : GetLastError();
    // The adapter acts on the file when it reaches the device, and the caller
    // reads the result right after this returns.
    if (!FlushFileBuffers(h) && err == NO_ERROR)
        err = GetLastError();
    CloseHandle(h);
    if (err != NO_ERROR)
        return write_failed(path, win32_error_text(err), failure);
    if (written < n)
        return write_failed(path, win32_error_text(ERROR_DISK_FULL), failure);
    return static_cast<long long>(written);
}

bool Win32Host::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    // Opened for its attributes only: no sharing conflict with a writer.
    HANDLE h = CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        set_open_reason(reason, path, GetLastError());
        return false;
    }
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    LARGE_INTEGER n;
    const BOOL ok = disk && GetFileSizeEx(h, &n);
    const DWORD err = ok ? NO_ERROR : GetLastError();
    CloseHandle(h);
    if (!disk)
        return fail(reason, reason_not_regular);
    if (!ok)
        return fail(reason, win32_error_text(err));
    *size = static_cast<uint64_t>(n.QuadPart);
    return true;
}

Host& native()
{
    static Win32Host h;
    return h;
}

}  // namespace host
