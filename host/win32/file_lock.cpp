// LockFileEx on a handle of the file: Windows releases the lock when the
// handle closes, also when the holder crashes or is killed. The locked byte
// lies far beyond the end of any cartridge file: Windows locks bind reads
// and writes too, and the data itself must stay readable and writable by
// this process's other handles.
#include "host/file_lock.h"

#include "host/claim_registry.h"
#include "host/win32/holder_note.h"
#include "host/win32/text.h"

#include "host/win32/api.h"

#include <memory>

namespace host {

namespace {

constexpr DWORD lock_offset_high = 0x40000000;  // byte 2^62

class FileLock : public Claim {
public:
    FileLock(HANDLE h, const std::string& note_name) : h_(h), note_(std::make_unique<HolderNote>(note_name))
    {
    }
    ~FileLock() override
    {
        note_.reset();  // before the next holder can write its own
        OVERLAPPED at = {};
        at.OffsetHigh = lock_offset_high;
        UnlockFileEx(h_, 0, 1, 0, &at);
        CloseHandle(h_);
    }

private:
    HANDLE h_;
    std::unique_ptr<HolderNote> note_;
};

}  // namespace

ClaimResult lock_file(const std::string& path)
{
    HANDLE h = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {private_claim(), 0};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) {
        CloseHandle(h);
        return {private_claim(), 0};
    }
    // The file's identity, whatever name it was reached by.
    const std::string identity = std::to_string(info.dwVolumeSerialNumber) + ":" +
                                 std::to_string(info.nFileIndexHigh) + ":" +
                                 std::to_string(info.nFileIndexLow);
    const std::string note_name = lock_object_name("file", identity) + "-holder";
    bool used = false;
    ClaimResult result = claim_once("file:" + identity, [&]() -> ClaimResult {
        used = true;
        OVERLAPPED at = {};
        at.OffsetHigh = lock_offset_high;
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return {std::make_unique<FileLock>(h, note_name), 0};
        const DWORD why = GetLastError();
        CloseHandle(h);
        if (why == ERROR_LOCK_VIOLATION)
            return {nullptr, HolderNote::read(note_name)};
        return {private_claim(), 0};
    });
    if (!used)
        CloseHandle(h);
    return result;
}

}  // namespace host
