// The engine's log lines as the window shows them.
#pragma once

#include "text/log_line.h"

#include <QString>

// The line with its fixed texts translated by the installed catalogue
// (QCoreApplication::translate with each text's context).
QString qt_text(const engine::Line& line);
