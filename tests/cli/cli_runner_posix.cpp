// The runner on Linux: posix_spawn, pipes or a terminal, signals.
#include "cli_runner.h"

#include "support/test_files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Starts a child with its three standard streams redirected, gathers what it writes, and reports
// how it ended. The constructor spawns it and keeps the parent's ends of the streams in fds_ and
// input_. The waiting calls and finish() all read through pump(), which appends to the shared run_
// and watches the deadline set at the spawn. A constructor that fails leaves pid_ at -1, which
// those calls check first. finish() reaps the child and sets reaped_, after which no signal is
// sent to that pid.
extern char** environ;

namespace {

// Pairs a descriptor with the string in run_ that its bytes are appended to; it owns neither.
struct Stream {
    int fd = -1;
    std::string* text = nullptr;
};

// Reads what is there; false at the end (a terminal's master side reports
// EIO once the child's side is closed).
bool drain(Stream& s)
{
    char buf[4096];
    ssize_t n = read(s.fd, buf, sizeof buf);
    if (n > 0) {
        s.text->append(buf, static_cast<size_t>(n));
        return true;
    }
    // Nothing was lost here, so the stream stays open and the next poll tries again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    return false;
}

}  // namespace

std::string cli_path()
{
    // A copy with no catalogue beside it, so the texts are the English ones
    // whether or not the build puts the Chinese catalogue beside the original.
    static TempDir dir;
    // The initialiser runs on the first call only. dir is declared above it because the copy needs
    // the directory to exist.
    static const std::string copy = [] {
        const std::string path = dir.file("kestrel-cli");
        std::filesystem::copy_file(KESTREL_CLI_PATH, path);
        return path;
    }();
    return copy;
}

CliProcess::CliProcess(const CliCall& call) : call_(call)
{
    const std::string exe = call.exe.empty() ? cli_path() : call.exe;

    std::vector<std::string> args = {exe};
    args.insert(args.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn. The
    // same holds for envp and env.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The test's environment, without a latency left over from outside.
    std::vector<std::string> env;
    // 23 is the length of the name with its equals sign, so a longer name that merely starts the
    // same is kept.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KESTREL_SIM_LATENCY_US=", 23) != 0)
            env.push_back(*e);
    env.insert(env.end(), call.env.begin(), call.env.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    int in_pipe[2] = {-1, -1};
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        return;
    if (call.stdin_on_terminal) {
        // in_pipe[1] is the side the test types on.
        if (openpty(&in_pipe[1], &in_pipe[0], nullptr, nullptr, nullptr) != 0)
            return;
        // openpty takes no close-on-exec flag, so it is set here. An end inherited by another
        // child would keep the stream open after this one has gone.
        fcntl(in_pipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(in_pipe[1], F_SETFD, FD_CLOEXEC);
        // Nobody reads what the terminal would echo.
        termios mode;
        if (tcgetattr(in_pipe[0], &mode) == 0) {
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(in_pipe[0], TCSANOW, &mode);
        }
    } else if (call.stdin_pipe && pipe2(in_pipe, O_CLOEXEC) != 0) {
        return;
    }
    const bool out_elsewhere = !call.stdout_file.empty() || call.stdout_reader_gone || call.stdout_closed;
    if (call.stdout_reader_gone) {
        // Every write the child makes meets a pipe nobody reads.
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    if (call.stderr_on_terminal) {
        // The size is given at creation, so the child finds its width from its first look. Index 0
        // is the side the test reads, as with a pipe.
        struct winsize size = {};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(call.terminal_columns);
        if (openpty(&err_pipe[0], &err_pipe[1], nullptr, nullptr, &size) != 0)
            return;
        fcntl(err_pipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(err_pipe[1], F_SETFD, FD_CLOEXEC);
    } else if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in_pipe[0] >= 0)
        posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A closed output wins over a file. With the reader gone the last branch applies, and the
    // child gets the writing end of the pipe whose reading end was closed above.
    if (call.stdout_closed)
        posix_spawn_file_actions_addclose(&actions, 1);
    else if (!call.stdout_file.empty())
        posix_spawn_file_actions_addopen(&actions, 1, call.stdout_file.c_str(), O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // The child starts with the default handling of Ctrl-C, whatever ours is.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // write_input() ignores SIGPIPE in the test process, and an ignored signal stays ignored
    // across exec. Without this reset a later child would inherit that.
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // The two sets above take effect only when their flags are given.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its copies of the child's ends, or reading would never reach the end of
    // the stream.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (in_pipe[0] >= 0)
        close(in_pipe[0]);
    // Stored before the spawn is checked, so that the destructor closes it even when no child was
    // started.
    input_ = in_pipe[1];
    if (spawned != 0) {
        if (out_pipe[0] >= 0)
            close(out_pipe[0]);
        close(err_pipe[0]);
        return;
    }
    // Nothing will arrive on this pipe, so pump() is left with standard error alone.
    if (out_elsewhere && out_pipe[0] >= 0) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    pid_ = pid;
    fds_[0] = out_pipe[0];
    fds_[1] = err_pipe[0];
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(call.timeout_ms);
}

CliProcess::~CliProcess()
{
    // Killed first, so that finish() does not wait for the child to end by itself.
    if (pid_ > 0 && !reaped_) {
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        (void)finish();
    }
    for (int fd : fds_)
        if (fd >= 0)
            close(fd);
    close_input();
}

// Reads what the child says until done() holds, both streams are closed or
// the call's time is up (then the child is killed).
void CliProcess::pump(const std::function<bool()>& done)
{
    // Both streams are read whichever one is waited for; otherwise the child could block on a full
    // pipe that nobody empties.
    Stream streams[2] = {{fds_[0], &run_.out}, {fds_[1], &run_.err}};
    while ((fds_[0] >= 0 || fds_[1] >= 0) && !done()) {
        if (!call_.interrupt_after.empty() && !run_.interrupted &&
            run_.out.find(call_.interrupt_after) != std::string::npos) {
            for (int i = 0; i < call_.interrupts; ++i) {
                // A signal that is already pending is not queued a second time, so the pause gives
                // the child time to take each one.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::kill(static_cast<pid_t>(pid_), call_.interrupt_signal);
            }
            run_.interrupted = true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline_ - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            run_.timed_out = true;
            ::kill(static_cast<pid_t>(pid_), SIGKILL);
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        int which[2];
        // Only open streams are polled, and which maps back to them: with standard output closed,
        // fds[0] is standard error and which[0] is 1.
        for (int i = 0; i < 2; ++i) {
            if (fds_[i] >= 0) {
                fds[count] = {fds_[i], POLLIN, 0};
                which[count++] = i;
            }
        }
        if (poll(fds, count, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        for (nfds_t k = 0; k < count; ++k) {
            // Any event leads to a read, not just POLLIN, because a hang-up may come alone and
            // only the read finds the end.
            if (fds[k].revents != 0 && !drain(streams[which[k]])) {
                close(fds_[which[k]]);
                fds_[which[k]] = -1;
            }
        }
    }
}

void CliProcess::resize_terminal(int columns)
{
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    if (fds_[1] >= 0)
        ioctl(fds_[1], TIOCSWINSZ, &size);
    // Sent after the new size is set, so a handler that asks for the width gets the new one. It
    // goes to the child directly, since this terminal was not made its controlling one.
    send_signal(SIGWINCH);
}

bool CliProcess::wait_for_output(const std::string& text, int times)
{
    if (pid_ <= 0)
        return false;
    // Counts in everything collected since the start, not since the last wait: text that has
    // already appeared satisfies a second call at once, so waiting for a repeat needs a higher
    // times.
    pump([&] { return occurrences(run_.out, text) >= times; });
    // Counted again because pump() also returns when the streams end or the time runs out.
    return occurrences(run_.out, text) >= times;
}

bool CliProcess::wait_for_error(const std::string& text, int times)
{
    if (pid_ <= 0)
        return false;
    pump([&] { return occurrences(run_.err, text) >= times; });
    return occurrences(run_.err, text) >= times;
}

bool CliProcess::write_input(const std::string& text)
{
    // A child that has gone away must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    // A write may take only part of the text, so the loop goes on from done.
    while (input_ >= 0 && done < text.size()) {
        const ssize_t n = write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return input_ >= 0;
}

void CliProcess::close_input()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

void CliProcess::kill()
{
    send_signal(SIGKILL);
}

void CliProcess::send_signal(int sig)
{
    if (pid_ > 0 && !reaped_)
        ::kill(static_cast<pid_t>(pid_), sig);
}

bool CliProcess::running() const
{
    if (pid_ <= 0 || reaped_)
        return false;
    // Looked at, not reaped: finish() still collects the status.
    siginfo_t info = {};
    // With WNOHANG a child that still runs gives success and leaves si_pid at 0.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

CliRun CliProcess::finish()
{
    // A second call returns the same result without waiting again.
    if (pid_ <= 0 || reaped_)
        return run_;
    // A child that reads its input to the end would otherwise never finish.
    close_input();
    pump([] { return false; });
    // Streams are still open here when pump() stopped early, for instance at the time limit.
    // Setting -1 keeps the destructor from closing them again.
    for (int& fd : fds_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    int status = 0;
    while (waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    if (WIFEXITED(status))
        run_.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run_.signal = WTERMSIG(status);
    // pump() also ends the child with SIGKILL when time is up, but sets timed_out first, so that
    // case is not reported as killed.
    run_.killed = run_.signal == SIGKILL && !run_.timed_out;
    return run_;
}

CliRun run_cli(const CliCall& call)
{
    // The temporary lives until the result is returned, and its destructor then finds the child
    // already reaped.
    return CliProcess(call).finish();
}
