// dump --each FOLDER: a collector's pile of cartridges backed up in one
// sitting, one whole Dump job per cartridge, and a summary at the end.
#pragma once

#include "cli/cli_output.h"

#include <string>

// Dumps the inserted cartridge into folder as `dump FOLDER` does, then asks
// on standard error for the next one and waits for a line on standard
// input; each dump claims the adapter for itself alone, so other programs
// may use it in between. A failed cartridge does not end the batch; the end
// of input or Ctrl-C does, with a summary: a line for each cartridge with
// its file and its check, or that it failed. Exit status: 0 when every dump
// succeeded, 1 otherwise (also when folder is no folder: nothing is read).
int run_dump_each(CliOutput& out, const std::string& folder);
