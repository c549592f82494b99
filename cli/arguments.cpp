#include "cli/arguments.h"

#ifdef _WIN32
#include "device/win32_api.h"
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string text(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], n, nullptr, nullptr);
    return text;
}
#endif

}  // namespace

Arguments::Arguments(int argc_in, char** argv_in)
{
#ifdef _WIN32
    // argv holds the words in the ANSI code page, which cannot spell every
    // file name; the wide command line can.
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide) {
        for (int i = 0; i < n; ++i)
            words_.push_back(utf8(wide[i]));
        LocalFree(wide);
    }
    if (words_.empty())
#endif
        for (int i = 0; i < argc_in; ++i)
            words_.emplace_back(argv_in[i]);
    for (std::string& w : words_)
        pointers_.push_back(&w[0]);
    pointers_.push_back(nullptr);
    argc = static_cast<int>(words_.size());
}
