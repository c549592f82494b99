#include "support/output_steps.h"

#include "host/host.h"
#include "host/new_file.h"

#include <memory>

#ifdef _WIN32
#include "host/win32/api.h"
#include "host/win32/text.h"
#else
#include <utime.h>
#include <ctime>
#endif

bool write_output(host::Host& host, const std::string& path, const std::vector<uint8_t>& bytes,
                  std::string* reason)
{
    std::string why;
    const std::unique_ptr<host::OutputFile> out = host.create_output(path, false, "", &why);
    bool taken = false;
    const bool ok =
        out && out->reserve(bytes.size(), &why) && out->write(bytes.data(), bytes.size(), &why) &&
        (out->replaces() ? out->replace(&why)
                         : out->publish_new(path.substr(host::folder_prefix(path).size()), &taken, &why));
    // Copied on success too, so text from an earlier call does not linger.
    if (reason)
        *reason = why;
    return ok;
}

bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason)
{
    return write_output(host::current(), path, bytes, reason);
}

bool make_stale(const std::string& path)
{
    const long age = host::stale_temp_file_seconds + 600;
#ifdef _WIN32
    const HANDLE h = CreateFileW(host::wide_path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<unsigned long long>(age) * 10000000ULL;
    FILETIME then;
    then.dwLowDateTime = t.LowPart;
    then.dwHighDateTime = t.HighPart;
    const bool ok = SetFileTime(h, nullptr, &then, &then) != 0;
    CloseHandle(h);
    return ok;
#else
    const time_t then = time(nullptr) - age;
    const utimbuf times{then, then};
    return utime(path.c_str(), &times) == 0;
#endif
}
