#pragma once

#include <QString>

#include <string>

// The chosen file name as the 8-bit path the host's file services take:
// UTF-8 on Windows (the Win32 host hands it to the wide calls), the
// file-name encoding elsewhere.
std::string local_file_path(const QString& name);
