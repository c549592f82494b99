/*
 * Converts between UTF-8 and UTF-16 with two Win32 calls each way: the first measures the result,
 * the second fills a string of that size.
 */
#include "device/win32_text.h"

#include "device/win32_api.h"

namespace host {

std::wstring wide_text(const std::string& utf8)
{
    // The API treats a zero length as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    // With an explicit source length, n counts no terminator: "é", two bytes, gives n = 1.
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

std::string utf8_text(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

}  // namespace host
