#include "host/executable_folder.h"

#include "host/win32/api.h"
#include "host/win32/text.h"

namespace host {

std::string executable_folder()
{
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &exe[0], static_cast<DWORD>(exe.size()));
        if (n == 0)
            return {};
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        // Cut short: a longer name than the buffer takes.
        if (exe.size() >= 0x8000)
            return {};
        exe.resize(exe.size() * 2);
    }
    const size_t separator = exe.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : utf8_text(exe.substr(0, separator));
}

}  // namespace host
