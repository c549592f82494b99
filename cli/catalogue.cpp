/*
 * Finds the folder of the running executable and takes the catalogue from there; when the folder
 * cannot be told, the texts stay in English.
 */
#include "cli/catalogue.h"

#include "text/catalogue_file.h"

#include <string>

#ifdef _WIN32
#include "host/win32/api.h"
#include "host/win32/text.h"
#else
#include <climits>

#include <unistd.h>
#endif

namespace {

// The folder of the running executable (UTF-8 on Windows); empty when the
// system does not tell.
std::string executable_folder()
{
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &exe[0], static_cast<DWORD>(exe.size()));
        if (n == 0)
            return {};
        // A name cut short returns the buffer's full size, so only a smaller n is a whole length.
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        // Cut short: a longer name than the buffer takes.
        if (exe.size() >= 0x8000)
            return {};
        // From 260 the size doubles to 520, 1040 and on to 33280, the first past 0x8000, where the
        // search gives up.
        exe.resize(exe.size() * 2);
    }
    const size_t separator = exe.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : host::utf8_text(exe.substr(0, separator));
#else
    char target[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from n.
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0)
        return {};
    const std::string exe(target, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
#endif
}

}  // namespace

engine::Translate catalogue_beside_executable()
{
    const std::string folder = executable_folder();
    return folder.empty() ? engine::english : engine::catalogue_in_folder(folder);
}
