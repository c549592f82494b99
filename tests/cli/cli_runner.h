// Runs the real kestrel-cli as a child process and collects what it says.
#pragma once

#include <string>
#include <vector>

struct CliCall {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE added to the test's environment
    std::string exe;               // empty: the kestrel-cli of this build
    bool stderr_on_terminal = false;
    // Standard output somewhere else: this file (e.g. /dev/full), or a pipe
    // whose reading end is already closed. out then stays empty.
    std::string stdout_file;
    bool stdout_reader_gone = false;
    // When not empty: `interrupt_signal` (Ctrl-C's SIGINT unless changed) is
    // sent, `interrupts` times, once this text has appeared on standard output.
    std::string interrupt_after;
    int interrupts = 1;
    int interrupt_signal = 2;  // SIGINT
    int timeout_ms = 60000;
};

struct CliRun {
    int exit_code = -1;  // -1 when the process did not exit by itself
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    bool interrupted = false;  // the Ctrl-C was sent
    std::string out;
    std::string err;
    // Standard output line by line.
    std::vector<std::string> lines() const;
};

CliRun run_cli(const CliCall& call);

// A call with these arguments and nothing else.
CliCall cli_call(std::vector<std::string> args);

// The kestrel-cli of this build (a copy of it, made once, with no
// catalogue beside it).
std::string cli_path();
