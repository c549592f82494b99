// The Windows claim of an adapter: a named mutex taken with no wait. Windows
// gives a mutex whose owner ended without releasing it to the next waiter as
// abandoned, so a crashed or killed holder never keeps the adapter.
#include "host/claim_registry.h"
#include "host/win32/holder_note.h"
#include "host/win32/host.h"
#include "host/win32/text.h"

#include "host/win32/api.h"

#include <cctype>
#include <memory>

namespace host {

namespace {

// A mutex belongs to the thread that took it; a job takes and lets go of
// its claim on its own thread. Should the last share go on another thread,
// closing the handle still ends the mutex once no other process has it open.
class AdapterMutex : public Claim {
public:
    AdapterMutex(HANDLE mutex, const std::string& note_name)
        : mutex_(mutex), note_(std::make_unique<HolderNote>(note_name))
    {
    }
    ~AdapterMutex() override
    {
        note_.reset();  // before the next holder can write its own
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }

private:
    HANDLE mutex_;
    std::unique_ptr<HolderNote> note_;
};

// The root as one text for every way of writing it: "e:", "E:\" and
// "E:\sub\.." all name drive E. Windows paths ignore case.
std::string root_identity(const std::string& root)
{
    const std::string dir = root + "\\";
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(wide_text(dir).c_str(), MAX_PATH, full, nullptr);
    std::string id = (n > 0 && n < MAX_PATH) ? utf8_text(std::wstring(full, n)) : dir;
    while (!id.empty() && (id.back() == '\\' || id.back() == '/'))
        id.pop_back();
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

}  // namespace

// Named after the root, not the volume's serial number: a folder given with
// --device shares its volume with every other folder there, and the adapter
// has one drive letter at a time.
ClaimResult Win32Host::claim_adapter(const std::string& root)
{
    for (const char* file : {command_file, status_file, window_file}) {
        const std::string path = volume_path(root, file);
        std::string why;
        if (!adapter_file_plain(path, &why))
            return ClaimResult::refused(path, why);
    }
    const std::string name = lock_object_name("adapter", root_identity(root));
    const std::string note_name = name + "-holder";
    return claim_once(name, [&]() -> ClaimResult {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        if (!mutex)
            return {private_claim(), 0};
        const DWORD waited = WaitForSingleObject(mutex, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            return {std::make_unique<AdapterMutex>(mutex, note_name), 0};
        }
        CloseHandle(mutex);
        if (waited == WAIT_TIMEOUT)
            return {nullptr, HolderNote::read(note_name)};
        return {private_claim(), 0};
    });
}

}  // namespace host
