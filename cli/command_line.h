// What the user asked for on the command line.
#pragma once

#include "device_choice/device_options.h"
#include "text/log_line.h"

#include <string>
#include <vector>

enum class CliCommand { info, dump, flash, verify, identify, backup_save, restore_save, help, version };

struct CliRequest {
    CliCommand command = CliCommand::help;
    std::string file;  // dump, flash and verify: the ROM image file (dump: or a folder), bytes as given
    std::vector<std::string> files;  // identify: the ROM image files, as given
    bool force = false;  // flash: also a file without a cartridge header; restore-save: another game's file
    std::string rom;     // backup-save, restore-save --rom FILE: a flash cartridge's image
    bool full = false;   // flash --full: the whole procedure
    bool each = false;   // dump --each: one cartridge after another into a folder
    bool map = false;    // --map: the sector map after a job on the adapter
    DeviceOptions device;
};

// Reads argv (the device options are taken out of it). False with a
// one-line message in *error for a usage error.
bool parse_command_line(int& argc, char** argv, CliRequest* out, engine::Line* error);

// The --help text.
engine::Piece usage_text();
