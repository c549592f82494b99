// Running the Info report and the Flash, Dump and Verify jobs, with their lines on
// standard output and their progress on standard error; and identifying
// ROM files, which needs no adapter.
#pragma once

#include "cli/cli_output.h"
#include "engine/dump_job.h"

#include <string>
#include <vector>

// Exit status: 0 when the report ran to its separator, 1 otherwise or when
// Ctrl-C was pressed while it ran (it then stops before its next command).
int run_info(CliOutput& out);

// A block of lines for each file, an empty line between two. Exit status:
// 0 when every file is a known good dump, 1 when any is not or cannot be
// read, or when Ctrl-C was pressed (the files after it are not looked at).
int run_identify(CliOutput& out, const std::vector<std::string>& files);

// Exit status: 0 when the job succeeded, 1 when it failed or was stopped
// with Ctrl-C. Flash refuses a file that does not begin with a
// cartridge header (status 1, nothing sent to the adapter) unless forced;
// full asks for the whole procedure rather than only what differs.
// A dump into a folder goes to a new file there, named after the game once
// its image is checked and never replacing a file (none when a file there
// already holds the image); the job prints its path once it exists. A dump
// fills in outcome when given. in_folder: whether file is a folder, looked
// at now unless the caller already knows (a batch stays in folder mode, so
// that a folder replaced by a file is not written over).
enum class DumpTarget { look, folder };
int run_flash(CliOutput& out, const std::string& file, bool force, bool full);
// Exit status: 0 when the cartridge holds the file's bytes, 1 otherwise.
int run_verify(CliOutput& out, const std::string& file);
int run_dump(CliOutput& out, const std::string& file, engine::DumpOutcome* outcome = nullptr,
             DumpTarget target = DumpTarget::look);
// backup-save FILE|FOLDER and restore-save FILE, rom: --rom FILE (empty: none).
int run_backup_save(CliOutput& out, const std::string& file, const std::string& rom);
int run_restore_save(CliOutput& out, const std::string& file, const std::string& rom, bool force);
