// A finished file put under a name nothing has, on filesystems that lack the
// rename that refuses to replace, or hard links as well. Such a filesystem is
// stood in for by a thread whose calls the kernel answers as it would (a
// seccomp filter on that thread alone), on real files in a real folder.
#include "host/linux/host.h"
#include "host/new_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr unsigned this_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned this_arch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned this_arch = 0;  // the calls below may be others here
#endif

// How the calls are answered: an errno, or 0 for the call going through.
struct Refusals {
    int noreplace_rename = 0;  // renameat2
    int link = 0;              // link, linkat
    int rename = 0;            // rename, renameat: the replacing rename
};

// Installs the answers on the calling thread only; the test's own thread
// keeps every call.
bool refuse_on_this_thread(const Refusals& r)
{
    std::vector<sock_filter> prog = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, this_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    const auto answer = [&](long nr, int err) {
        if (err == 0)
            return;
        prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1));
        prog.push_back(
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA)));
    };
    answer(SYS_renameat2, r.noreplace_rename);
#ifdef SYS_link
    answer(SYS_link, r.link);
#endif
    answer(SYS_linkat, r.link);
#ifdef SYS_rename
    answer(SYS_rename, r.rename);
#endif
    answer(SYS_renameat, r.rename);
    prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog fprog = {static_cast<unsigned short>(prog.size()), prog.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}

struct Placed {
    bool filtered = false;  // false: the system took no filter, nothing was tried
    bool ok = false;
    bool taken = false;
    std::string reason;
};

Placed place_with(const Refusals& r, const std::string& temp, const std::string& path)
{
    Placed p;
    std::thread([&] {
        p.filtered = refuse_on_this_thread(r);
        if (p.filtered)
            p.ok = host::place_under_new_name(temp, path, &p.taken, &p.reason);
    }).join();
    return p;
}

// The finished temporary file the function is given, as a caller makes it.
std::string finished_temp(const TempDir& dir, const std::vector<uint8_t>& bytes)
{
    std::string temp;
    const int fd = host::create_temp_file(dir.file("game.ngc"), 0644, &temp);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return temp;
}

const std::vector<uint8_t> image = {'n', 'e', 'w', ' ', 'g', 'a', 'm', 'e'};
const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};

}  // namespace

// Each way round a missing call gives the file a free name, and never takes
// one that something has: that stays as it was, and so does the temporary
// file, for another name.
TEST(NewFileName, EveryFallbackTakesOnlyAFreeName)
{
    if (this_arch == 0)
        GTEST_SKIP() << "no filter for this architecture's calls";
    const struct {
        const char* name;
        Refusals refusals;
    } filesystems[] = {
        {"no rename that refuses (EINVAL)", {EINVAL, 0, 0}},
        {"a kernel without it (ENOSYS)", {ENOSYS, 0, 0}},
        {"a filesystem that says so (EOPNOTSUPP)", {EOPNOTSUPP, 0, 0}},
        {"nor hard links (EPERM)", {EINVAL, EPERM, 0}},
        {"nor hard links (EOPNOTSUPP)", {EINVAL, EOPNOTSUPP, 0}},
        {"nor another link to the file (EMLINK)", {ENOSYS, EMLINK, 0}},
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } holders[] = {
        {"nothing", nullptr},
        {"a file", [](const std::string& p) { write_file(p, old_bytes); }},
        {"an empty folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("gone", p); }},
    };
    for (const auto& f : filesystems) {
        for (const auto& h : holders) {
            SCOPED_TRACE(std::string(f.name) + ", the name held by " + h.name);
            TempDir dir;
            const std::string path = dir.file("game.ngc");
            struct stat held = {};
            if (h.make) {
                h.make(path);
                ASSERT_EQ(lstat(path.c_str(), &held), 0);
            }
            const std::string temp = finished_temp(dir, image);
            const Placed p = place_with(f.refusals, temp, path);
            if (!p.filtered)
                GTEST_SKIP() << "this system takes no seccomp filter";
            if (!h.make) {
                EXPECT_TRUE(p.ok) << p.reason;
                EXPECT_EQ(file_bytes(path), image);
                EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"game.ngc"});
                continue;
            }
            EXPECT_FALSE(p.ok);
            EXPECT_TRUE(p.taken);
            EXPECT_EQ(p.reason, host::errno_text(EEXIST));
            struct stat now = {};
            ASSERT_EQ(lstat(path.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, held.st_ino);
            EXPECT_EQ(now.st_mode, held.st_mode);
            if (S_ISREG(now.st_mode)) {
                EXPECT_EQ(file_bytes(path), old_bytes);
            }
            EXPECT_EQ(file_bytes(temp), image);
            EXPECT_EQ(list_dir(dir.path()).size(), 2u);
        }
    }
}

// A call that fails for a reason of its own is reported with that reason,
// not taken for a missing call: the temporary file stays for the caller to
// remove, and the name is left free, with no claim of ours on it.
TEST(NewFileName, AFailureOnTheWayLeavesTheNameFree)
{
    if (this_arch == 0)
        GTEST_SKIP() << "no filter for this architecture's calls";
    const struct {
        const char* name;
        Refusals refusals;
        int reason;
    } failures[] = {
        {"the rename that refuses", {EACCES, 0, 0}, EACCES},
        {"the second link", {EINVAL, EIO, 0}, EIO},
        {"the rename over the claimed name", {EINVAL, EPERM, EIO}, EIO},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file("game.ngc");
        const std::string temp = finished_temp(dir, image);
        const Placed p = place_with(f.refusals, temp, path);
        if (!p.filtered)
            GTEST_SKIP() << "this system takes no seccomp filter";
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.taken);
        EXPECT_EQ(p.reason, host::errno_text(f.reason));
        EXPECT_FALSE(file_exists(path));
        EXPECT_EQ(file_bytes(temp), image);
        EXPECT_EQ(list_dir(dir.path()).size(), 1u);
    }
}
