// The cartridge information report behind the Info button. Qt Core only, so
// the window and the command-line front end run the same report.
#pragma once

#include <QString>

#include <functional>

// Appends the report's lines one by one (texts translated in context "Gui").
// True when the report ran to its closing separator.
bool info_report(const std::function<void(const QString&)>& append_line);
