// The window's texts as the Win32 calls take them: UTF-16, with the fixed
// texts translated by the catalogue the program started with.
#pragma once

#include "front/window_texts.h"
#include "text/log_line.h"

#include <string>

namespace win {

// Installs the catalogue; English until then. Set before the window is made.
void set_catalogue(engine::Translate translate);
// The Chinese catalogue beside kestrel.exe, when it is there.
void install_catalogue_beside_executable();
// Whether the installed catalogue gives the texts another language, whose
// glyphs need a font of their own ("Microsoft YaHei UI", which Windows 10
// and 11 ship).
bool translated_interface();
extern const wchar_t translated_face[];
const engine::Translate& catalogue();

std::string utf8(const engine::Line& line);
std::wstring text(const engine::Line& line);
std::wstring text(engine::WindowText which);

}  // namespace win
