// The file dialogs of Flash, Dump and the two save data jobs, with the
// window's titles and filters, opening in the folder last used with each;
// the folder dialog for the adapter's folder.
#pragma once

#include "front/window_face.h"
#include "win/win32_ui.h"

#include <string>

namespace win {

// The file chosen in one of the four file dialogs; empty when cancelled.
// Those that write a file offer offered (a bare name in the dialog's
// folder, or a path as typed before) and ask before a file is replaced.
std::wstring choose_file(HWND owner, engine::Dialog dialog, const std::wstring& offered);

// A folder (the adapter's drive or folder), or empty when cancelled.
std::wstring choose_folder(HWND owner, const std::wstring& title);

// A filter text such as "NGP Roms (*.ngp *.ngpc *.ngc)" as a Win32 filter
// pair: the text, then the patterns in its last parentheses joined by ';'.
std::wstring filter_pair(const std::wstring& shown);

}  // namespace win
