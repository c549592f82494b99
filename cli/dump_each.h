// dump --each FOLDER: a collector's pile of cartridges backed up in one
// sitting, one whole Dump job per cartridge, and a summary at the end.
#pragma once

#include "cli/cli_output.h"

#include <string>

// Dumps the inserted cartridge into folder as `dump FOLDER` does, then asks
// on standard error for the next one and waits for a line on standard
// input; each dump claims the adapter for itself alone, so other programs
// may use it in between. A failed cartridge does not end the batch; a
// fault of the folder (it cannot be written, is full, is gone), the end of
// input, a line saying q or quit, or Ctrl-C does, with a summary: a line for each cartridge with
// its file and its check, or that it failed. Exit status: 0 when every dump
// succeeded, 1 otherwise (also when folder is missing or no folder:
// nothing is read).
int run_dump_each(CliOutput& out, const std::string& folder);
