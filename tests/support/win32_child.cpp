#include "support/win32_child.h"

#include "host/win32/api.h"
#include "host/win32/text.h"

#include <cwchar>

namespace test_support {

namespace {

std::wstring quoted(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows whether they need doubling. One
        // before a quote becomes three, two for itself and one to escape the quote; one before a
        // letter stays one.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L'"';
}

}  // namespace

std::string wine_path(const std::string& linux_path)
{
    std::string path = linux_path;
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

std::wstring command_line(const std::string& exe, const std::vector<std::string>& args)
{
    std::wstring command = quoted(host::wide_text(exe));
    for (const std::string& a : args)
        command += L" " + quoted(host::wide_text(a));
    return command;
}

std::wstring environment_block(const std::vector<std::string>& extra)
{
    std::wstring block;
    if (wchar_t* env = GetEnvironmentStringsW()) {
        for (const wchar_t* e = env; *e; e += std::wcslen(e) + 1) {
            // The 23 characters include the equals sign, so only this exact name is dropped. A
            // latency in extra is then the only one in the block.
            if (std::wcsncmp(e, L"KESTREL_SIM_LATENCY_US=", 23) != 0) {
                block += e;
                block += L'\0';
            }
        }
        FreeEnvironmentStringsW(env);
    }
    for (const std::string& e : extra) {
        block += host::wide_text(e);
        block += L'\0';
    }
    return block + L'\0';
}

}  // namespace test_support
