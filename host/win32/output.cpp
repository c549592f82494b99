// Output files of the Win32 host, judged before the work: they take their
// room before it and their name at its end, never replacing what they must
// not. And what a name stands for, when a front end looks for a free one.
#include "host/win32/host.h"

#include "host/new_file.h"
#include "host/temp_file_note.h"
#include "host/win32/text.h"

#include "host/win32/api.h"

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
        // A missing name that ends in a separator names a folder that does
        // not exist: the file would have no name in it.
        if (folder_prefix(path).size() == path.size())
            return fail(reason, win32_error_text(ERROR_PATH_NOT_FOUND));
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

// The file now at path takes the kept attributes of the one it replaced.
void keep_attributes(const std::string& path, const Target& old)
{
    if (!old.exists || !(old.attributes & kept_attributes))
        return;
    const DWORD now = GetFileAttributesW(wide_path(path).c_str());
    if (now != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(wide_path(path).c_str(), now | (old.attributes & kept_attributes));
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

// The whole path of the folder path names, with one backslash at its end
// and no long-path prefix, for comparing places.
std::wstring full_folder(const std::string& path)
{
    const std::wstring given = wide_path(path.empty() ? std::string(".") : path);
    const DWORD need = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (need == 0)
        return std::wstring();
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(given.c_str(), need, &full[0], nullptr);
    if (got == 0 || got >= need)
        return std::wstring();
    full.resize(got);
    if (full.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        full = L"\\" + full.substr(7);
    else if (full.compare(0, 4, L"\\\\?\\") == 0)
        full = full.substr(4);
    if (full.empty() || full.back() != L'\\')
        full += L'\\';
    return full;
}

bool same_text(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring volume_of(const std::wstring& full)
{
    wchar_t volume[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(full.c_str(), volume, MAX_PATH + 1))
        return std::wstring();
    return volume;
}

// Whether folder lies on the adapter's volume at root: anywhere on that
// volume when root is a volume's root (a drive such as "E:"), else within
// the folder root (a folder standing in for an adapter). What cannot be
// looked at is not on it: the write then fails on its own.
bool on_adapter_volume(const std::string& folder, const std::string& root)
{
    const std::wstring f = full_folder(folder);
    // "E:" alone is the current folder of drive E; the adapter is its root.
    const std::wstring r = full_folder(root + "\\");
    if (f.empty() || r.empty())
        return false;
    const std::wstring root_volume = volume_of(r);
    if (!root_volume.empty() && same_text(full_folder(utf8_text(root_volume)), r)) {
        const std::wstring folder_volume = volume_of(f);
        if (folder_volume.empty())
            return false;
        wchar_t a[64] = {}, b[64] = {};
        if (GetVolumeNameForVolumeMountPointW(folder_volume.c_str(), a, 64) &&
            GetVolumeNameForVolumeMountPointW(root_volume.c_str(), b, 64))
            return same_text(a, b);
        return same_text(full_folder(utf8_text(folder_volume)), r);
    }
    return f.size() >= r.size() && same_text(f.substr(0, r.size()), r);
}

class Win32Output : public OutputFile {
public:
    Win32Output(HANDLE h, std::string temp, std::string target, bool in_folder, const Target& t)
        : h_(h), temp_(std::move(temp)), target_(std::move(target)), in_folder_(in_folder), old_(t)
    {
    }
    ~Win32Output() override
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        if (!published_)
            DeleteFileW(wide_path(temp_).c_str());
    }
    Win32Output(const Win32Output&) = delete;
    Win32Output& operator=(const Win32Output&) = delete;

    bool replaces() const override { return !in_folder_ && old_.exists; }

    bool reserve(uint64_t n, std::string* reason) override
    {
        if (h_ == INVALID_HANDLE_VALUE)
            return fail(reason, win32_error_text(ERROR_INVALID_HANDLE));
        FILE_ALLOCATION_INFO room;
        room.AllocationSize.QuadPart = static_cast<LONGLONG>(n);
        if (SetFileInformationByHandle(h_, FileAllocationInfo, &room, sizeof room))
            return true;
        DWORD err = GetLastError();
        if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL)
            return fail(reason, win32_error_text(err));
        // Without the allocation call, the end of the file takes the room.
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(n);
        if (SetFilePointerEx(h_, end, nullptr, FILE_BEGIN) && SetEndOfFile(h_))
            return true;
        return fail(reason, win32_error_text(GetLastError()));
    }

    bool write(const uint8_t* buf, size_t n, std::string* reason) override
    {
        if (h_ == INVALID_HANDLE_VALUE)
            return fail(reason, win32_error_text(ERROR_INVALID_HANDLE));
        LARGE_INTEGER start;
        start.QuadPart = 0;
        const bool ok = SetFilePointerEx(h_, start, nullptr, FILE_BEGIN) && write_all(h_, buf, n) &&
                        SetEndOfFile(h_) && FlushFileBuffers(h_);
        const DWORD err = ok ? ERROR_SUCCESS : GetLastError();
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        if (!ok)
            return fail(reason, win32_error_text(err));
        return true;
    }

    bool replace(std::string* reason) override
    {
        if (!MoveFileExW(wide_path(temp_).c_str(), wide_path(target_).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return fail(reason, win32_error_text(GetLastError()));
        published_ = true;
        note_.forget();
        keep_attributes(target_, old_);
        return true;
    }

    bool publish_new(const std::string& name, bool* taken, std::string* reason) override
    {
        if (!publish_temp_file(temp_, in_folder_ ? target_ : folder_prefix(target_), name, taken, reason))
            return false;
        published_ = true;
        note_.forget();
        return true;
    }

private:
    HANDLE h_;
    std::string temp_;
    TempFileNote note_{temp_};  // until the file has its name or is gone
    std::string target_;        // in_folder: the folder, with its separator
    bool in_folder_;
    Target old_;
    bool published_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> Win32Host::create_output(const std::string& path, bool in_folder,
                                                     const std::string& adapter_root, std::string* reason)
{
    Target t;
    std::string target;
    std::string beside;
    if (in_folder) {
        const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            fail(reason, win32_error_text(GetLastError()));
            return nullptr;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            fail(reason, win32_error_text(ERROR_DIRECTORY));
            return nullptr;
        }
        target = path_in_folder(path, "");
        beside = path_in_folder(path, temp_file_name());
    } else if (!find_target(path, &t, reason)) {
        return nullptr;
    } else {
        target = path;
        beside = path;
    }
    // Before anything is created there: the adapter's volume holds only
    // the adapter's own files, which a dump must never replace.
    if (!adapter_root.empty() && on_adapter_volume(folder_prefix(beside), adapter_root)) {
        fail(reason, reason_adapter_volume);
        return nullptr;
    }
    // What killed jobs left there: nothing removes a temporary file of a
    // process that ends without its destructors.
    remove_stale_temp_files(folder_prefix(beside));
    std::string temp;
    HANDLE h = create_temp_file(beside, &temp);
    if (h == INVALID_HANDLE_VALUE) {
        fail(reason, win32_error_text(GetLastError()));
        return nullptr;
    }
    return std::make_unique<Win32Output>(h, temp, target, in_folder, t);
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
