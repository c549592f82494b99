#pragma once

#include <QString>

#include <string>

// A reason the host layer gave for a failed file operation, for the log:
// the host's own reasons translated, the system's text as the system gave
// it (in the local 8-bit encoding).
QString file_reason_text(const std::string& reason);
