/*
 * Shows a modal system dialog for a given dialog kind and returns the chosen path. choose_file
 * picks the title, the filter and open or save mode, filter_pair puts the filter into Win32 form,
 * and run opens the dialog in the folder dialog_folder gives. The adapter's folder goes through
 * choose_folder instead, a COM dialog, so COM must be initialised on the calling thread. The
 * choice is not remembered here.
 */
#include "win/file_dialogs.h"

#include "front/save_window.h"
#include "win/catalogue.h"
#include "win/dialog_folders.h"

#include <vector>

namespace win {

namespace {

using engine::WindowText;

// Room for long paths, which the host layer takes.
constexpr size_t name_room = 32768;

std::wstring run(HWND owner, engine::Dialog dialog, const std::wstring& caption, const std::wstring& filters,
                 const std::wstring& start_name, bool save)
{
    std::vector<wchar_t> name(name_room, L'\0');
    // copy adds no terminator: the zero-filled buffer and the limit of name_room - 1 characters
    // keep the name terminated, and a longer name is cut.
    start_name.copy(name.data(), std::min(start_name.size(), name_room - 1));
    const std::wstring folder = dialog_folder(dialog);

    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // Cancelling and a failed dialog both return zero here, so the caller sees the same empty
    // string for either.
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
        return {};
    return std::wstring(name.data());
}

}  // namespace

std::wstring filter_pair(const std::wstring& shown)
{
    std::wstring patterns;
    // Searched from the end, so parentheses earlier in a translated text are not taken for the
    // patterns.
    const size_t open = shown.rfind(L'(');
    const size_t close = shown.rfind(L')');
    if (open != std::wstring::npos && close != std::wstring::npos && close > open) {
        std::wstring inside = shown.substr(open + 1, close - open - 1);
        size_t at = 0;
        while (at < inside.size()) {
            const size_t end = inside.find(L' ', at);
            const std::wstring one =
                inside.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
            // Two spaces in a row give an empty piece, which would otherwise put a stray ';' in
            // the list.
            if (!one.empty())
                patterns += (patterns.empty() ? L"" : L";") + one;
            if (end == std::wstring::npos)
                break;
            at = end + 1;
        }
    }
    if (patterns.empty())
        patterns = L"*.*";
    // "NGP Roms (*.ngp *.ngpc)" becomes that text, a null, "*.ngp;*.ngpc" and a null. The string's
    // own terminator adds the second null that ends a Win32 filter list, so pairs can simply be
    // joined with +.
    return shown + L'\0' + patterns + L'\0';
}

std::wstring choose_file(HWND owner, engine::Dialog dialog, const std::wstring& offered)
{
    const std::wstring save_filter = filter_pair(text(engine::save_text(engine::SaveText::filter)));
    switch (dialog) {
    case engine::Dialog::flash:
        // The ROM filter comes first because run preselects filter 1; no name is offered, as the
        // file must already exist.
        return run(
            owner, dialog, text(WindowText::flash_dialog_title),
            filter_pair(text(WindowText::rom_files_filter)) + filter_pair(text(WindowText::all_files_filter)),
            {}, false);
    case engine::Dialog::dump:
        return run(owner, dialog, text(WindowText::dump_dialog_title),
                   filter_pair(text(WindowText::rom_files_filter)), offered, true);
    case engine::Dialog::backup_save:
        return run(owner, dialog, text(engine::save_text(engine::SaveText::backup_title)), save_filter,
                   offered, true);
    case engine::Dialog::restore_save:
        return run(owner, dialog, text(engine::save_text(engine::SaveText::restore_title)), save_filter, {},
                   false);
    case engine::Dialog::adapter_folder:
        break;
    }
    return choose_folder(owner, text(WindowText::choose_folder_title));
}

std::wstring choose_folder(HWND owner, const std::wstring& title)
{
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog))))
        return {};
    std::wstring chosen;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Added to the dialog's default options rather than replacing them. FOS_FORCEFILESYSTEM keeps
    // out shell items without a path, which SIGDN_FILESYSPATH below needs.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    dialog->SetTitle(title.c_str());
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            // The path is copied first, since the shell's string belongs to the caller and is
            // freed on the next line.
            chosen = path;
            CoTaskMemFree(path);
        }
        item->Release();
    }
    dialog->Release();
    return chosen;
}

}  // namespace win
