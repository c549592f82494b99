// What the user asked for on the command line.
#pragma once

#include "device_choice/device_options.h"

#include <QString>

#include <string>

enum class CliCommand { info, dump, flash, help, version };

struct CliRequest {
    CliCommand command = CliCommand::help;
    QString file;          // dump and flash: the ROM image file, for the log
    std::string file_path;  // the same as given, byte for byte, for the filesystem
    DeviceOptions device;
};

// Reads argv (the device options are taken out of it). False with a
// one-line message in *error for a usage error.
bool parse_command_line(int& argc, char** argv, CliRequest* out, QString* error);

// A text of the command-line front end, translated in context "Cli".
QString cli_tr(const char* text);

// The --help text.
QString usage_text();
