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

}  // namespace host
