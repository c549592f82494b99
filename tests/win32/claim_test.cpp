// Claims of an adapter on Windows (run under wine): a second process that
// holds the adapter's named mutex, or the lock of a cartridge file, refuses
// this one and is named; once it is killed or has ended, the claim is ours.
#include "host/file_lock.h"
#include "host/win32/host.h"
#include "support/test_files.h"
#include "win32/drive_layout.h"

#include <gtest/gtest.h>

#include "host/win32/api.h"

#include <string>

namespace {

// claim_holder.exe beside this test program, as a child process.
class Holder {
public:
    // Returns only after the child's answer line has been read, so held() and answer() are settled
    // from then on. If a pipe or the process can't be created, the answer stays empty and held()
    // is false.
    Holder(const char* mode, const std::string& target)
    {
        char self[MAX_PATH];
        const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
        std::string exe(self, n);
        // Keeps the folder with its last separator: "C:\t\claim_test.exe" gives
        // "C:\t\claim_holder.exe". With no separator, npos + 1 wraps to 0 and the bare name is
        // left.
        exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "claim_holder.exe";
        std::string command = "\"" + exe + "\" " + mode + " \"" + target + "\"";

        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE out_read, out_write, in_read, in_write;
        if (!CreatePipe(&out_read, &out_write, &inherit, 0) || !CreatePipe(&in_read, &in_write, &inherit, 0))
            return;
        // The child must not inherit our ends: with its own copy of in_write, its standard input
        // would not end when end() closes ours.
        SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in_read;
        si.hStdOutput = out_write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        started_ =
            CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_);
        // Our copies of the child's ends go at once. While out_write stayed open here, the read
        // below would block forever on a child that died before finishing its line.
        CloseHandle(out_write);
        CloseHandle(in_read);
        input_ = in_write;
        if (!started_) {
            CloseHandle(out_read);
            return;
        }
        // Its one line: "held" or "refused PID".
        char c;
        DWORD got;
        // Byte by byte up to the newline or the pipe's end; "held\r\n" is kept as "held".
        while (ReadFile(out_read, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            answer_ += c == '\r' ? std::string() : std::string(1, c);
        CloseHandle(out_read);
    }
    ~Holder() { kill(); }

    bool held() const { return answer_ == "held"; }
    const std::string& answer() const { return answer_; }
    long pid() const { return static_cast<long>(pi_.dwProcessId); }

    // Ends the child with no chance to clean up, then waits, so that a claim made next doesn't
    // race its exit. Does nothing after an earlier kill() or end().
    void kill()
    {
        if (!started_)
            return;
        TerminateProcess(pi_.hProcess, 9);
        wait();
    }
    // Closes its standard input: it ends by itself, without letting go.
    void end()
    {
        if (!started_)
            return;
        // This is the last write end, so the child's ReadFile stops and it goes on to ExitProcess.
        // The null keeps wait() from closing the handle twice.
        CloseHandle(input_);
        input_ = nullptr;
        wait();
    }

private:
    // Waits ten seconds at most, then gives up the handles. The process id stays in pi_, so pid()
    // still answers afterwards.
    void wait()
    {
        WaitForSingleObject(pi_.hProcess, 10000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        if (input_)
            CloseHandle(input_);
        input_ = nullptr;
        started_ = false;
    }

    PROCESS_INFORMATION pi_ = {};
    BOOL started_ = FALSE;
    // Write end of the child's standard input; the child keeps its claim as long as this is open.
    HANDLE input_ = nullptr;
    std::string answer_;
};

TEST(Win32Claim, AdapterHeldByAnotherProcessRefusesUntilItIsKilled)
{
    const std::string root = drive_layout().with_role("adapter").root();
    host::Win32Host win;
    Holder other("volume", root);
    ASSERT_TRUE(other.held()) << other.answer();

    const host::ClaimResult refused = win.claim_adapter(root);
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(refused.holder_pid, other.pid());
    // Every way of writing the root names the same adapter.
    const std::string lower = std::string(1, static_cast<char>(root[0] - 'A' + 'a')) + ":\\";
    // For the root "E:" this asks for "e:\", which differs in case and in the trailing backslash.
    EXPECT_FALSE(win.claim_adapter(lower).held);
    // Another adapter is free.
    EXPECT_TRUE(win.claim_adapter(drive_layout().with_role("second-adapter").root()).held);

    // The host object that was refused is asked again, so a refusal must not stick to it.
    other.kill();
    EXPECT_TRUE(win.claim_adapter(root).held);
}

TEST(Win32Claim, AdapterOfAProcessThatEndedIsFree)
{
    const std::string root = drive_layout().with_role("adapter").root();
    Holder other("volume", root);
    ASSERT_TRUE(other.held()) << other.answer();
    other.end();
    host::Win32Host win;
    EXPECT_TRUE(win.claim_adapter(root).held);
}

// Claims within one process add up: another process gets the adapter only once both are released.
TEST(Win32Claim, OneProcessNeverRefusesItself)
{
    const std::string root = drive_layout().with_role("adapter").root();
    host::Win32Host win;
    host::ClaimResult first = win.claim_adapter(root);
    ASSERT_TRUE(first.held);
    host::ClaimResult second = win.claim_adapter(root);
    ASSERT_TRUE(second.held);
    // The second claim alone must still keep the child out, and the child must name this process
    // as the holder.
    first.held.reset();
    {
        Holder other("volume", root);
        EXPECT_EQ(other.answer(), "refused " + std::to_string(GetCurrentProcessId()));
    }
    second.held.reset();
    Holder other("volume", root);
    EXPECT_TRUE(other.held()) << other.answer();
}

TEST(Win32Claim, CartridgeFileLockedByAnotherProcess)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string other_cart = dir.file("other.bin");
    ASSERT_TRUE(write_file(cart, {1, 2, 3}));
    ASSERT_TRUE(write_file(other_cart, {4}));
    // Read-only: the lock needs no write access.
    ASSERT_TRUE(SetFileAttributesA(cart.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        Holder other("file", cart);
        ASSERT_TRUE(other.held()) << other.answer();
        const host::ClaimResult refused = host::lock_file(cart);
        EXPECT_FALSE(refused.held);
        EXPECT_EQ(refused.holder_pid, other.pid());
        EXPECT_TRUE(host::lock_file(other_cart).held);
        // The data stays readable while it is locked.
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(cart, &back));
        EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3}));
        other.kill();
        EXPECT_TRUE(host::lock_file(cart).held);
    }
    // DeleteFileA refuses a read-only file, so the attribute is cleared before dir goes out of
    // scope.
    SetFileAttributesA(cart.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
