// The runner on Windows: CreateProcessW with the arguments as a wide
// command line, standard output and error through pipes, each read by a
// thread of its own (a pipe cannot be polled).
#include "cli_runner.h"

#include "host/win32/text.h"

#include "host/win32/api.h"
#include "support/win32_child.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The C runtime's text mode writes "\r\n": line ends come as "\n", as elsewhere.
std::string without_carriage_returns(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    return plain;
}

// A pipe whose end child_end (the reading end 0 or the writing end 1) is
// handed down to the child.
bool inheritable_pipe(HANDLE* read_end, HANDLE* write_end, int child_end = 1)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    if (!CreatePipe(read_end, write_end, &sa, 0))
        return false;
    SetHandleInformation(child_end == 1 ? *read_end : *write_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

std::string cli_path()
{
    // The build gives a path of the Linux side.
    return test_support::wine_path(KESTREL_CLI_PATH);
}

// What the child says, as its two reader threads collect it.
struct CliProcess::Child {
    HANDLE process = nullptr;
    HANDLE pipes[2] = {nullptr, nullptr};  // standard output, standard error
    HANDLE input = nullptr;                // the writing end of its standard input
    std::mutex mutex;
    std::condition_variable changed;
    std::string text[2];
    bool ended[2] = {false, false};
    std::thread readers[2];

    bool wait_for(int which, const std::string& text, int times,
                  std::chrono::steady_clock::time_point deadline);

    void read(int which)
    {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(pipes[which], buf, sizeof buf, &got, nullptr) && got > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            text[which].append(buf, got);
            changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended[which] = true;
        changed.notify_all();
    }
};

CliProcess::CliProcess(const CliCall& call) : call_(call), child_(new Child)
{
    const std::string exe = call.exe.empty() ? cli_path() : call.exe;
    std::wstring command = test_support::command_line(exe, call.args);
    if (!call.raw_tail.empty())
        command += L" " + host::wide_text(call.raw_tail);
    std::wstring env = test_support::environment_block(call.env);

    HANDLE out_write = nullptr, err_write = nullptr;
    if (!inheritable_pipe(&child_->pipes[0], &out_write))
        return;
    if (call.stdout_reader_gone) {
        // Every write the child makes meets a pipe nobody reads.
        CloseHandle(child_->pipes[0]);
        child_->pipes[0] = nullptr;
    }
    if (!inheritable_pipe(&child_->pipes[1], &err_write)) {
        CloseHandle(out_write);
        return;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE null_in = nullptr;
    if (!call.stdin_pipe || !inheritable_pipe(&null_in, &child_->input, 0))
        null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                              nullptr);

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = null_in;
    si.hStdOutput = out_write;
    si.hStdError = err_write;
    PROCESS_INFORMATION pi = {};
    const BOOL started =
        CreateProcessW(host::wide_text(exe).c_str(), &command[0], nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &env[0], nullptr, &si, &pi);
    // The child holds its own copies now; the pipes end when it does.
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (null_in && null_in != INVALID_HANDLE_VALUE)
        CloseHandle(null_in);
    if (!started)
        return;
    CloseHandle(pi.hThread);
    child_->process = pi.hProcess;
    pid_ = static_cast<long>(pi.dwProcessId);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(call.timeout_ms);
    for (int i = 0; i < 2; ++i) {
        if (child_->pipes[i])
            child_->readers[i] = std::thread(&Child::read, child_.get(), i);
        else
            child_->ended[i] = true;
    }
}

CliProcess::~CliProcess()
{
    if (running()) {
        TerminateProcess(child_->process, 255);
        (void)finish();
    }
    for (std::thread& reader : child_->readers)
        if (reader.joinable())
            reader.join();
    for (HANDLE pipe : child_->pipes)
        if (pipe)
            CloseHandle(pipe);
    close_input();
    if (child_->process)
        CloseHandle(child_->process);
}

// Waits until text has appeared times times on the stream which (0
// standard output, 1 standard error).
bool CliProcess::Child::wait_for(int which, const std::string& text, int times,
                                 std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto seen = [&] { return occurrences(this->text[which], text) >= times; };
    changed.wait_until(lock, deadline, [&] { return seen() || ended[which]; });
    return seen();
}

bool CliProcess::wait_for_output(const std::string& text, int times)
{
    return child_->process && child_->wait_for(0, text, times, deadline_);
}

bool CliProcess::wait_for_error(const std::string& text, int times)
{
    return child_->process && child_->wait_for(1, text, times, deadline_);
}

bool CliProcess::write_input(const std::string& text)
{
    DWORD written = 0;
    return child_->input &&
           WriteFile(child_->input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void CliProcess::close_input()
{
    if (child_->input)
        CloseHandle(child_->input);
    child_->input = nullptr;
}

void CliProcess::kill()
{
    // Refused for a process that has already ended.
    if (running() && TerminateProcess(child_->process, 255))
        run_.killed = true;
}

bool CliProcess::running() const
{
    return child_->process && WaitForSingleObject(child_->process, 0) == WAIT_TIMEOUT;
}

CliRun CliProcess::finish()
{
    // Standard error always has its reader: without it, finished already.
    if (!child_->process || !child_->readers[1].joinable())
        return run_;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    const DWORD wait_ms = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    close_input();
    if (WaitForSingleObject(child_->process, wait_ms) != WAIT_OBJECT_0) {
        run_.timed_out = true;
        TerminateProcess(child_->process, 255);
        WaitForSingleObject(child_->process, INFINITE);
    }
    for (std::thread& reader : child_->readers)
        if (reader.joinable())
            reader.join();
    run_.out = without_carriage_returns(child_->text[0]);
    run_.err = without_carriage_returns(child_->text[1]);
    DWORD code = 0;
    if (!run_.timed_out && !run_.killed && GetExitCodeProcess(child_->process, &code))
        run_.exit_code = static_cast<int>(code);
    return run_;
}

CliRun run_cli(const CliCall& call)
{
    return CliProcess(call).finish();
}
