// Text out to standard output and standard error. The program's texts are
// UTF-8; a Windows console is given them as UTF-16 (whatever its code
// page), a pipe or a file the UTF-8 bytes.
#pragma once

#include <string>

// Writes the bytes and flushes, so scripts and terminals see each line when
// it happens. False when they did not all get through (a full disk, a
// reader that went away), with the system's error number in *error.
bool write_stdout(const std::string& text, int* error);
// Standard output was closed when the program started (and the null device
// put in its place): every write_stdout fails as a write to a closed
// descriptor does.
void stdout_was_closed();
void write_stderr(const std::string& text);

bool stderr_is_terminal();

// The system's messages (strerror's reasons) in the user's language, where
// the C library's locale decides it.
void use_users_locale();
