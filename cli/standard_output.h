// Standard output, whose failures (a full disk, a reader that went away)
// are noticed: said once on standard error, and the exit status becomes 1.
#pragma once

#include <cstddef>

// Writes n bytes to standard output. Once a write has failed, nothing more
// is tried.
void write_stdout(const char* data, size_t n);
// Sends what standard output holds on its way now.
void flush_stdout();
// The exit status to leave with: status, or 1 when anything written to
// standard output was lost (flushing what is left first).
int finish_stdout(int status);
