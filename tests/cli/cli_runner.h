// Runs the real kestrel-cli as a child process and collects what it says.
// On Windows (under wine) only the arguments, the environment and the time
// limit of a call count: no terminal, no signals, standard output a pipe.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CliCall {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE added to the test's environment
    std::string exe;               // empty: the kestrel-cli of this build
    // Windows: typed after the quoted arguments as it is, as a user's shell
    // would pass it (e.g. "a folder\" with its trailing backslash).
    std::string raw_tail;
    bool stderr_on_terminal = false;
    int terminal_columns = 0;  // that terminal's width (Linux); 0: it tells none
    // Standard output somewhere else: this file (e.g. /dev/full; Linux), or
    // a pipe whose reading end is already closed. out then stays empty.
    std::string stdout_file;
    bool stdout_reader_gone = false;
    bool stdout_closed = false;  // started with no standard output at all (Linux)
    // Standard input a pipe the test writes to (CliProcess::write_input);
    // otherwise it is at its end from the start.
    bool stdin_pipe = false;
    // Standard input a terminal instead, in its line mode, that the test
    // types on with write_input (Linux).
    bool stdin_on_terminal = false;
    // When not empty: `interrupt_signal` (Ctrl-C's SIGINT unless changed) is
    // sent, `interrupts` times, once this text has appeared on standard output.
    std::string interrupt_after;
    int interrupts = 1;
    int interrupt_signal = 2;  // SIGINT
    int timeout_ms = 60000;
};

struct CliRun {
    int exit_code = -1;  // -1 when the process did not exit by itself
    // (Windows: line ends come as "\n", as elsewhere.)
    int signal = 0;       // the signal that ended it, if one did
    bool killed = false;  // CliProcess::kill() ended it while it ran
    bool timed_out = false;
    bool interrupted = false;  // the Ctrl-C was sent
    std::string out;
    std::string err;
    // Standard output line by line.
    std::vector<std::string> lines() const;
};

CliRun run_cli(const CliCall& call);

// kestrel-cli running beside the test, for tests of two processes at once.
class CliProcess {
public:
    explicit CliProcess(const CliCall& call);  // started at once
    ~CliProcess();                             // killed when not finished
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    long pid() const { return pid_; }
    // Collects its output until text has appeared on standard output (times
    // times); false when it ended (or the call's time ran out) first.
    bool wait_for_output(const std::string& text, int times = 1);
    // The same for standard error.
    bool wait_for_error(const std::string& text, int times = 1);
    // With stdin_pipe: writes text to its standard input, or ends that input.
    bool write_input(const std::string& text);
    void close_input();
    // Ends it at once, with no chance to clean up (SIGKILL, TerminateProcess).
    void kill();
#ifndef _WIN32
    void send_signal(int sig);
    // With stderr_on_terminal: gives the terminal this width, and the
    // program the SIGWINCH a terminal sends its foreground job.
    void resize_terminal(int columns);
#endif
    bool running() const;  // not ended yet
    // Collects the rest and waits for its end.
    CliRun finish();

private:
    CliCall call_;
    CliRun run_;
    long pid_ = -1;
    std::chrono::steady_clock::time_point deadline_;
#ifdef _WIN32
    struct Child;  // the process handle and the readers of its pipes
    std::unique_ptr<Child> child_;
#else
    void pump(const std::function<bool()>& done);

    int fds_[2] = {-1, -1};
    int input_ = -1;  // the writing end of its standard input
    bool reaped_ = false;
#endif
};

// A call with these arguments and nothing else.
CliCall cli_call(std::vector<std::string> args);

// The kestrel-cli of this build (a copy of it, made once, with no
// catalogue beside it).
std::string cli_path();

// How many times what occurs in text, without overlaps.
int occurrences(const std::string& text, const std::string& what);
