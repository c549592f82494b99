#include "host/win32/holder_note.h"

#include "host/win32/api.h"

#include <cstdint>
#include <cstdio>

namespace host {

std::string lock_object_name(const char* kind, const std::string& identity)
{
    // FNV-1a, 64 bits.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    // Local: the objects of this log-on session, where the desktop program and the
    // scripts of one user meet.
    return std::string("Local\\kestrel-") + kind + "-" + hex;
}

HolderNote::HolderNote(const std::string& name)
{
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), name.c_str());
    if (!mapping)
        return;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
    if (!view) {
        CloseHandle(mapping);
        return;
    }
    *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
    mapping_ = mapping;
    view_ = view;
}

HolderNote::~HolderNote()
{
    if (view_) {
        // A process that opens the memory before it goes reads no one.
        *static_cast<volatile DWORD*>(view_) = 0;
        UnmapViewOfFile(view_);
    }
    if (mapping_)
        CloseHandle(mapping_);
}

long HolderNote::read(const std::string& name)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (!mapping)
        return 0;
    long pid = 0;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
        pid = static_cast<long>(*static_cast<volatile DWORD*>(view));
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return pid;
}

}  // namespace host
