// Running the Info report and the Flash and Dump jobs, with their lines on
// standard output and their progress on standard error.
#pragma once

#include <QString>

#include <string>

// Exit status: 0 when the report ran to its separator, 1 otherwise or when
// Ctrl-C was pressed while it ran.
int run_info();

// Exit status: 0 when the job's result is 1, 1 when it failed or was
// stopped with Ctrl-C. file is the name for the log, path the bytes the
// filesystem gets.
int run_flash(const QString& file, const std::string& path);
int run_dump(const QString& file, const std::string& path);
