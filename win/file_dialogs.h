// The Open dialog of Flash and the Save dialog of Dump, with the window's
// titles and filters, opening in the folder last used with each; the
// folder dialog for the adapter's folder.
#pragma once

#include "win/win32_ui.h"

#include <string>

namespace win {

// The chosen ROM file to flash; empty when the dialog was cancelled.
std::wstring choose_rom_to_flash(HWND owner);
// The file to dump into, suggested_name offered; the dialog asks before an
// existing file is replaced. Empty when cancelled.
std::wstring choose_dump_file(HWND owner, const std::wstring& suggested_name);

// A folder (the adapter's drive or folder), or empty when cancelled.
std::wstring choose_folder(HWND owner, const std::wstring& title);
// The .ngf file a save backup goes into, suggested_name offered (asking
// before a file is replaced), and the .ngf file to restore. Empty when
// cancelled.
std::wstring choose_save_backup_file(HWND owner, const std::wstring& suggested_name);
std::wstring choose_save_to_restore(HWND owner);

// A filter text such as "NGP Roms (*.ngp *.ngpc *.ngc)" as a Win32 filter
// pair: the text, then the patterns in its last parentheses joined by ';'.
std::wstring filter_pair(const std::wstring& shown);

}  // namespace win
