// Dots per inch of a window and the frame around a client area at them,
// through the per-monitor calls where the system has them (Windows 10),
// else the system's one setting.
#pragma once

#include "win/win32_ui.h"

namespace win {

int window_dpi(HWND window);
// The window size for a client area of width by height.
SIZE frame_size(int width, int height, DWORD style, DWORD ex_style, int dpi);
// The system's message font at dpi, in points size 9 as the Qt window's
// buttons have it; face replaces the system's face when given.
HFONT ui_font(int dpi, const wchar_t* face);

}  // namespace win
