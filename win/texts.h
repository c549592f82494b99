// The window's texts as the Win32 calls take them: UTF-16, with the fixed
// texts translated by the catalogue the program started with.
#pragma once

#include "engine/log_line.h"
#include "engine/window_texts.h"

#include <string>

namespace win {

// Installs the catalogue; English until then. Set before the window is made.
void set_catalogue(engine::Translate translate);
const engine::Translate& catalogue();

std::string utf8(const engine::Line& line);
std::wstring text(const engine::Line& line);
std::wstring text(engine::WindowText which);

}  // namespace win
