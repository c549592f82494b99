#include "device_choice/arguments.h"

#ifdef _WIN32
#include "host/win32/api.h"
#include "host/win32/text.h"
// After windows.h, which it needs.
#include <shellapi.h>
#endif

Arguments::Arguments(int argc_in, char** argv_in)
{
#ifdef _WIN32
    // argv holds the words in the ANSI code page, which cannot spell every
    // file name; the wide command line can.
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide) {
        for (int i = 0; i < n; ++i)
            words_.push_back(host::utf8_text(wide[i]));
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
