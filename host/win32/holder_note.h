// Windows locks do not tell a refused process who holds them, so while a
// claim is held its process id sits beside the lock in a small named shared
// memory. The memory goes with the holder's last handle, so it never
// outlives a holder that ended, whatever way it ended.
#pragma once

#include <string>

namespace host {

// A name for a lock object of this program in the session's namespace:
// kind, then a hash of identity (a path or a file's identity), which keeps
// the name short and free of backslashes.
std::string lock_object_name(const char* kind, const std::string& identity);

class HolderNote {
public:
    // Creates (or opens) the shared memory name and writes this process's id.
    explicit HolderNote(const std::string& name);
    ~HolderNote();
    HolderNote(const HolderNote&) = delete;
    HolderNote& operator=(const HolderNote&) = delete;

    // The id in the shared memory name, 0 when there is none.
    static long read(const std::string& name);

private:
    void* mapping_ = nullptr;
    void* view_ = nullptr;
};

}  // namespace host
