// Paths on Windows: '\\' and '/' both separate, and a drive's colon ends
// a folder too ("C:name" is in C:'s current folder).
#include "host/host.h"

#include "host/win32/api.h"

namespace host {

char path_separator()
{
    return '\\';
}

bool is_path_separator(char c)
{
    return c == '\\' || c == '/';
}

const char* folder_ends()
{
    return "\\/:";
}

bool is_plain_file(const std::filesystem::path& path)
{
    // The library's link status follows reparse points here.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace host
