// The folder each file dialog opens in: the one the user last chose a file
// in with that dialog, kept where the Qt window keeps its settings on
// Windows (HKEY_CURRENT_USER\Software\Dummy Project\Dummy name, key
// "folders", a value per dialog named by engine::dialog_folder_name).
#pragma once

#include "front/window_face.h"

#include <string>

namespace win {

// The current folder until a job worked with a file chosen there, or when
// that folder is gone; Flash without a folder of its own opens where the
// last Dump went.
std::wstring dialog_folder(engine::Dialog dialog);
// Once the job with chosen_file worked: a folder that failed (one that
// cannot be written, say) is not offered again.
void remember_dialog_folder(engine::Dialog dialog, const std::wstring& chosen_file);

}  // namespace win
