/*
 * Finds the dpi of a window and derives frame sizes and fonts from it. The per-monitor calls are
 * looked up by name at run time, so the program also loads where user32.dll lacks them, and the
 * older calls then step in.
 */
#include "win/dpi.h"

namespace win {

namespace {

// F must match the function exactly, calling convention included. Null when user32.dll has no such
// export.
template <class F>
F user32_call(const char* name)
{
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int system_dpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

int window_dpi(HWND window)
{
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    // Static, so the lookup happens once.
    static const auto get = user32_call<GetDpiForWindowCall>("GetDpiForWindow");
    if (get && window) {
        const UINT dpi = get(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    return system_dpi();
}

SIZE frame_size(int width, int height, DWORD style, DWORD ex_style, int dpi)
{
    using AdjustCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32_call<AdjustCall>("AdjustWindowRectExForDpi");
    RECT r = {0, 0, width, height};
    if (!adjust || !adjust(&r, style, FALSE, ex_style, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, ex_style);
    return {r.right - r.left, r.bottom - r.top};
}

HFONT ui_font(int dpi, const wchar_t* face)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    else
        lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    if (face)
        lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    // A negative height asks for the character height without internal leading: 9 points are -12
    // at 96 dpi and -18 at 144. The caller owns the font returned.
    font.lfHeight = -MulDiv(9, dpi, 72);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

}  // namespace win
