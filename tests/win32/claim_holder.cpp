// claim_holder volume ROOT | file PATH
// Claims an adapter root (Win32Host) or locks a file (as the simulated
// adapter locks its cartridge file), says "held" or "refused PID" on
// standard output, and, when held, keeps the claim until standard input
// ends. Then it leaves with ExitProcess, letting nothing go by itself: the
// platform has to release what it held.
#include "host/file_lock.h"
#include "host/win32/host.h"

#include "host/win32/api.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    host::Win32Host win;
    host::ClaimResult claim =
        std::strcmp(argv[1], "volume") == 0 ? win.claim_adapter(argv[2]) : host::lock_file(argv[2]);
    if (!claim.held) {
        std::printf("refused %ld\n", claim.holder_pid);
        std::fflush(stdout);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buf[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &got, nullptr) && got > 0) {
    }
    ExitProcess(0);
}
