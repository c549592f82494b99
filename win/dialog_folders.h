// The folder each file dialog opens in: the one the user last chose a file
// in with that dialog, kept where the Qt window keeps its settings on
// Windows (HKEY_CURRENT_USER\Software\Dummy Project\Dummy name, key
// "folders", values "dump" and "flash").
#pragma once

#include <string>

namespace win {

// dialog: L"dump" or L"flash". The current folder until a file was chosen
// there, or when that folder is gone.
std::wstring dialog_folder(const wchar_t* dialog);
void remember_dialog_folder(const wchar_t* dialog, const std::wstring& chosen_file);

}  // namespace win
