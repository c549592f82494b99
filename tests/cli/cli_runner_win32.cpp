// The runner on Windows: CreateProcessW with the arguments as a wide
// command line, standard output and error through pipes.
#include "cli_runner.h"

#include "device/win32_text.h"

#include "device/win32_api.h"

#include <cwchar>
#include <thread>

namespace {

// One argument as CommandLineToArgvW reads it back: in quotes, with the
// backslashes before a quote (and before the closing quote) doubled.
std::wstring quoted(const std::wstring& arg)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// The test's environment, without a latency left over from outside, and
// the call's additions: a block of NAME=VALUE strings ending in two zeros.
std::wstring environment_block(const std::vector<std::string>& extra)
{
    std::wstring block;
    if (wchar_t* env = GetEnvironmentStringsW()) {
        for (const wchar_t* e = env; *e; e += std::wcslen(e) + 1) {
            if (std::wcsncmp(e, L"KESTREL_SIM_LATENCY_US=", 23) != 0) {
                block += e;
                block += L'\0';
            }
        }
        FreeEnvironmentStringsW(env);
    }
    for (const std::string& e : extra) {
        block += host::wide_text(e);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// Reads a pipe to its end into text, dropping the carriage return of each
// line end (the C runtime's text mode writes "\r\n").
void read_all(HANDLE pipe, std::string* text)
{
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0)
        text->append(buf, got);
    std::string plain;
    for (size_t i = 0; i < text->size(); ++i)
        if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n'))
            plain += (*text)[i];
    *text = plain;
}

bool inheritable_pipe(HANDLE* read_end, HANDLE* write_end)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    if (!CreatePipe(read_end, write_end, &sa, 0))
        return false;
    // Only the child's end is handed down.
    SetHandleInformation(*read_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

}  // namespace

std::string cli_path()
{
    // The build gives a path of the Linux side; wine shows / as drive Z:.
    std::string path = KESTREL_CLI_PATH;
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

CliRun run_cli(const CliCall& call)
{
    CliRun run;
    const std::wstring exe = host::wide_text(call.exe.empty() ? cli_path() : call.exe);
    std::wstring command = quoted(exe);
    for (const std::string& a : call.args)
        command += L" " + quoted(host::wide_text(a));
    std::wstring env = environment_block(call.env);

    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    if (!inheritable_pipe(&out_read, &out_write))
        return run;
    if (!inheritable_pipe(&err_read, &err_write)) {
        CloseHandle(out_read);
        CloseHandle(out_write);
        return run;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                                 nullptr);

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = null_in;
    si.hStdOutput = out_write;
    si.hStdError = err_write;
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &env[0], nullptr, &si, &pi);
    // The child holds its own copies now; the pipes end when it does.
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (null_in != INVALID_HANDLE_VALUE)
        CloseHandle(null_in);
    if (!started) {
        CloseHandle(out_read);
        CloseHandle(err_read);
        return run;
    }

    std::thread out_reader(read_all, out_read, &run.out);
    std::thread err_reader(read_all, err_read, &run.err);
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(call.timeout_ms)) != WAIT_OBJECT_0) {
        run.timed_out = true;
        TerminateProcess(pi.hProcess, 255);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    out_reader.join();
    err_reader.join();
    DWORD code = 0;
    if (!run.timed_out && GetExitCodeProcess(pi.hProcess, &code))
        run.exit_code = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return run;
}
