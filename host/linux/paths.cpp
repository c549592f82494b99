// Paths on Linux: '/' alone separates.
#include "host/host.h"

#include <system_error>

namespace host {

char path_separator()
{
    return '/';
}

bool is_path_separator(char c)
{
    return c == '/';
}

const char* folder_ends()
{
    return "/";
}

bool is_plain_file(const std::filesystem::path& path)
{
    std::error_code e;
    return std::filesystem::symlink_status(path, e).type() == std::filesystem::file_type::regular;
}

}  // namespace host
