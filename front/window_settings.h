// What both windows keep and read the same way, whichever toolkit: the
// names their settings are kept under (QSettings' organization and
// application, the Windows registry key under HKEY_CURRENT_USER\Software)
// and the words of the window program's own help and version options.
#pragma once

namespace engine {

extern const char settings_organization[];  // "Dummy Project"
extern const char settings_application[];   // "Dummy name"
// The group the file dialogs' folders are kept in, a value per dialog.
extern const char dialog_folders_group[];  // "folders"

// -h, -?, --help and --help-all ask for the help; -v and --version for the
// version. The Win32 window also takes Windows' own "/?" for the help.
bool is_help_word(const char* arg);
bool is_version_word(const char* arg);
extern const char windows_help_word[];  // "/?"

}  // namespace engine
