// The Info report for the window: the engine's report with its lines
// translated (context "Gui").
#pragma once

#include <QString>

#include <functional>

// Appends the report's lines one by one. True when the report ran to its
// closing separator.
bool info_report(const std::function<void(const QString&)>& append_line);
