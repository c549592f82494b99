// The About dialog: the product name, the maker's notice, the link to the
// web site (opened with the system's handler) and what the program is for,
// in a group box 400 pixels wide, with Close below. Modal.
#pragma once

#include "win/win32_ui.h"

namespace win {

void show_about(HWND owner, HFONT font, int dpi);

}  // namespace win
