// The data file on Windows: a handle, reads and writes at an offset given
// with each call.
#include "host/data_file.h"

#include "host/host.h"
#include "host/new_file.h"
#include "host/temp_file_note.h"
#include "host/win32/host.h"
#include "host/win32/text.h"

#include "host/win32/api.h"

namespace host {

namespace {

HANDLE handle_of(intptr_t h)
{
    return reinterpret_cast<HANDLE>(h);
}

bool failed(std::string* reason, DWORD err)
{
    return fail(reason, win32_error_text(err));
}

OVERLAPPED at_offset(uint64_t at)
{
    OVERLAPPED o = {};
    o.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(at >> 32);
    return o;
}

// A disk file only (not a pipe, a device or a folder); *err is 0 when
// refused for what the name is, with the reason set.
HANDLE open_regular(const std::string& path, DWORD access, DWORD* err, std::string* reason)
{
    HANDLE h = CreateFileW(wide_path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *err = GetLastError();
        const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            fail(reason, reason_folder);
            *err = 0;
        }
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        fail(reason, reason_not_regular);
        *err = 0;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool write_all(HANDLE h, uint64_t at, const uint8_t* buf, size_t n, std::string* reason)
{
    while (n > 0) {
        const DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        OVERLAPPED o = at_offset(at);
        DWORD done = 0;
        if (!WriteFile(h, buf, chunk, &done, &o))
            return failed(reason, GetLastError());
        if (done == 0)
            return failed(reason, ERROR_DISK_FULL);
        buf += done;
        at += done;
        n -= done;
    }
    return true;
}

}  // namespace

std::unique_ptr<DataFile> DataFile::open(const std::string& path, Access* access, bool* missing,
                                         std::string* reason)
{
    *missing = false;
    DWORD err = 0;
    if (*access == Access::read_only) {
        const HANDLE h = open_regular(path, GENERIC_READ, &err, reason);
        if (h != INVALID_HANDLE_VALUE)
            return std::unique_ptr<DataFile>(new DataFile(reinterpret_cast<intptr_t>(h)));
        if (err != 0) {
            *missing = err == ERROR_FILE_NOT_FOUND;
            failed(reason, err);
        }
        return nullptr;
    }
    HANDLE h = open_regular(path, GENERIC_READ | GENERIC_WRITE, &err, reason);
    if (h == INVALID_HANDLE_VALUE && (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT)) {
        const DWORD not_writable = err;
        h = open_regular(path, GENERIC_READ, &err, reason);
        if (h != INVALID_HANDLE_VALUE) {
            *access = Access::read_only;
            failed(reason, not_writable);
            return std::unique_ptr<DataFile>(new DataFile(reinterpret_cast<intptr_t>(h)));
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        if (err != 0) {
            *missing = err == ERROR_FILE_NOT_FOUND;
            failed(reason, err);
        }
        return nullptr;
    }
    *access = Access::read_write;
    return std::unique_ptr<DataFile>(new DataFile(reinterpret_cast<intptr_t>(h)));
}

DataFile::~DataFile()
{
    CloseHandle(handle_of(handle_));
}

bool DataFile::size(uint64_t* n, std::string* reason)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_of(handle_), &size))
        return failed(reason, GetLastError());
    *n = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool DataFile::read_at(uint64_t at, uint8_t* buf, size_t n, size_t* got, std::string* reason)
{
    *got = 0;
    while (*got < n) {
        const size_t left = n - *got;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        OVERLAPPED o = at_offset(at + *got);
        DWORD done = 0;
        if (!ReadFile(handle_of(handle_), buf + *got, chunk, &done, &o)) {
            const DWORD err = GetLastError();
            if (err == ERROR_HANDLE_EOF)
                break;
            return failed(reason, err);
        }
        if (done == 0)
            break;
        *got += done;
    }
    return true;
}

bool DataFile::write_at(uint64_t at, const uint8_t* buf, size_t n, std::string* reason)
{
    return write_all(handle_of(handle_), at, buf, n, reason);
}

bool create_new_file(const std::string& path, const uint8_t* buf, size_t n, bool* exists, std::string* reason)
{
    *exists = false;
    std::string temp;
    HANDLE h = create_temp_file(path, &temp);
    if (h == INVALID_HANDLE_VALUE)
        return failed(reason, GetLastError());
    TempFileNote note(temp);
    bool ok = write_all(h, 0, buf, n, reason);
    if (ok && !FlushFileBuffers(h))
        ok = failed(reason, GetLastError());
    CloseHandle(h);
    if (ok && place_under_new_name(temp, path, exists, reason))
        return true;
    DeleteFileW(wide_path(temp).c_str());
    return false;
}

}  // namespace host
