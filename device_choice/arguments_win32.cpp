// The command line's words on Windows: the wide command line, by its rules
// and with its exceptions (see arguments.h).
#include "device_choice/arguments_platform.h"

#include "host/win32/api.h"
#include "host/win32/text.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace {

// Windows' rules make \" a quote, so a folder quoted as cmd and PowerShell
// complete it, "D:\backups here\", arrives as D:\backups here" and takes
// in whatever followed it. No Windows file name holds a quote: it stood
// for the folder's backslash, and what followed it, after white space, is
// more words, read by the same rules.
void add_words(const wchar_t* command_line, bool skip_first, std::vector<std::string>* words)
{
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(command_line, &n);
    if (!wide)
        return;
    for (int i = skip_first ? 1 : 0; i < n; ++i) {
        const std::wstring word = wide[i];
        const size_t quote = word.find(L'"');
        const bool ends_folder =
            quote != std::wstring::npos &&
            (quote + 1 == word.size() || word[quote + 1] == L' ' || word[quote + 1] == L'\t');
        if (i > 0 && ends_folder) {
            words->push_back(host::utf8_text(word.substr(0, quote) + L"\\"));
            const std::wstring rest = word.substr(quote + 1);
            if (rest.find_first_not_of(L" \t") != std::wstring::npos)
                add_words((L"x" + rest).c_str(), true, words);
        } else if (i > 0 && word == L"/?") {
            words->push_back("--help");  // as Windows' own programs take it
        } else {
            words->push_back(host::utf8_text(word));
        }
    }
    LocalFree(wide);
}

}  // namespace

void platform_words(int, char**, std::vector<std::string>* words)
{
    // argv holds the words in the ANSI code page, which cannot spell every
    // file name; the wide command line can.
    add_words(GetCommandLineW(), false, words);
}
