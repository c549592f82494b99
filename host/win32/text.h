// Texts between the program and the wide Win32 calls. The program's file
// names and texts are UTF-8 (the command line converts its wide arguments);
// every Win32 call that takes or gives a name or a text uses the wide
// version through these, so any name the filesystem takes works, whatever
// the ANSI code page. Only built for Windows.
#pragma once

#include <string>

namespace host {

std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);

// A file name for the wide file calls. A path whose full form reaches
// MAX_PATH is only taken with the "\\?\" prefix, as that full form (or
// "\\?\UNC\" for a share); any shorter one goes as it is, since the
// prefix also turns off the system's clean-up of names (a trailing dot or
// space) that a user's short names may rely on.
std::wstring wide_path(const std::string& utf8);

}  // namespace host
