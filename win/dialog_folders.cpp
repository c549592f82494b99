#include "win/dialog_folders.h"

#include "front/window_flow.h"
#include "front/window_settings.h"
#include "host/win32/text.h"

#include "win/win32_ui.h"

#include <vector>

namespace win {

namespace {

// HKEY_CURRENT_USER's key that QSettings would use for the same names.
const std::wstring folders_key =
    host::wide_text(std::string("Software\\") + engine::settings_organization + "\\" +
                    engine::settings_application + "\\" + engine::dialog_folders_group);

std::wstring current_folder()
{
    // With size 0 the call returns the room needed, terminator included.
    std::vector<wchar_t> buf(GetCurrentDirectoryW(0, nullptr) + 1);
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    // A result as large as the buffer means the folder's path grew between the two calls.
    return n > 0 && n < buf.size() ? std::wstring(buf.data(), n) : std::wstring(L".");
}

}  // namespace

namespace {

// The folder kept for dialog, when it is still there; empty otherwise.
std::wstring stored_folder(engine::Dialog which)
{
    const std::wstring dialog = host::wide_text(engine::dialog_folder_name(which));
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, folders_key.c_str(), dialog.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, folders_key.c_str(), dialog.c_str(), RRF_RT_REG_SZ, nullptr,
                     buf.data(), &bytes) != ERROR_SUCCESS)
        return {};
    const std::wstring folder(buf.data());
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return folder;
}

}  // namespace

std::wstring dialog_folder(engine::Dialog dialog)
{
    std::wstring folder = stored_folder(dialog);
    // Flash without a folder of its own yet: where the last dump went,
    // which is likely what is flashed next.
    if (folder.empty() && dialog == engine::Dialog::flash)
        folder = stored_folder(engine::Dialog::dump);
    return folder.empty() ? current_folder() : folder;
}

void remember_dialog_folder(engine::Dialog dialog, const std::wstring& chosen_file)
{
    const size_t slash = chosen_file.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return;
    std::wstring folder = chosen_file.substr(0, slash);
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';  // "C:" alone is the drive's current folder, not its root
    RegSetKeyValueW(HKEY_CURRENT_USER, folders_key.c_str(),
                    host::wide_text(engine::dialog_folder_name(dialog)).c_str(), REG_SZ, folder.c_str(),
                    static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

}  // namespace win
