// The Linux host against hostile files on real folders: adapter files that
// are links, FIFOs or folders; a volume root the user cannot read; links
// planted in shared sticky folders; standard descriptors closed at start.
#include "host/file_lock.h"
#include "host/host.h"
#include "host/linux/host.h"
#include "host/standard_descriptors.h"
#include "other_claim.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};

struct AdapterFileCase {
    const char* file;
    const char* kind;  // "link", "fifo" or "folder"
    const char* reason;
};

// Each of the adapter's files in each hostile kind: the claim refuses with
// the file and the reason, the command write and the uncached read of the
// adapter file neither follow nor wait, and the file a link leads to keeps
// its bytes.
TEST(HostileAdapterFiles, RefusedWithoutFollowingOrWaiting)
{
    const std::vector<AdapterFileCase> cases = {
        {"CMD.CMD", "link", host::reason_symbolic_link},
        {"CMD.CMD", "fifo", host::reason_not_regular},
        {"CMD.CMD", "folder", host::reason_folder},
        {"X-BRIDGE.DMP", "link", host::reason_symbolic_link},
        {"X-BRIDGE.DMP", "fifo", host::reason_not_regular},
        {"DUMP.ROM", "link", host::reason_symbolic_link},
        {"DUMP.ROM", "fifo", host::reason_not_regular},
        {"DUMP.ROM", "folder", host::reason_folder},
    };
    host::LinuxHost native;
    for (const AdapterFileCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as a " + c.kind);
        TempDir dir;
        const std::string victim = dir.file("victim");
        ASSERT_TRUE(write_file(victim, precious));
        ASSERT_TRUE(fs::create_directory(dir.file("dev")));
        const std::string path = dir.file("dev/" + std::string(c.file));
        const std::string kind = c.kind;
        if (kind == "link")
            ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
        else if (kind == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else
            ASSERT_TRUE(fs::create_directory(path));

        const host::ClaimResult claim = native.claim_adapter(dir.file("dev"));
        EXPECT_FALSE(claim.held);
        EXPECT_EQ(claim.holder_pid, 0);
        EXPECT_EQ(claim.file, path);
        EXPECT_EQ(claim.reason, c.reason);

        const std::vector<uint8_t> batch(512, 0x5A);
        host::WriteFailure failure;
        const std::string command = std::string(c.file) == "CMD.CMD" ? path : dir.file("victim-command");
        if (command == path) {
            EXPECT_EQ(native.write_in_place(path, batch.data(), batch.size(), &failure), -1);
            EXPECT_EQ(failure.file, path);
            EXPECT_EQ(failure.reason,
                      kind == "folder" ? std::string("Is a directory") : std::string(c.reason));
        } else {
            std::string reason;
            EXPECT_EQ(native.open_adapter_file(path, 0, &reason), nullptr);
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_EQ(file_bytes(victim), precious);
    }
    // A user's own file may be reached through a link; the adapter's may not.
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("rom"), std::vector<uint8_t>(1024, 7)));
    ASSERT_EQ(symlink(dir.file("rom").c_str(), dir.file("link").c_str()), 0);
    EXPECT_NE(native.open_uncached(dir.file("link"), 0, nullptr), nullptr);
    EXPECT_EQ(native.open_adapter_file(dir.file("link"), 0, nullptr), nullptr);
}

// A root the user may enter and write but not read: two jobs still meet on
// one lock (the command file), and where the command file cannot be made
// either the claim is refused with the reason, never granted unlocked.
TEST(HostileAdapterFiles, UnreadableRootStillLocksOrRefuses)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other users' processes";
    TempDir dir;
    const std::string root = dir.file("dev");
    ASSERT_TRUE(fs::create_directory(root));
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(root.c_str(), 0333), 0);
    {
        OtherClaim first(root, nobody);
        ASSERT_EQ(first.answer(), "held");
        OtherClaim second(root, nobody);
        EXPECT_EQ(second.answer(), "refused " + std::to_string(first.pid()) + " : ");
    }
    fs::remove(root + "/CMD.CMD");
    ASSERT_EQ(chmod(root.c_str(), 0111), 0);
    OtherClaim refused(root, nobody);
    EXPECT_EQ(refused.answer(), "refused 0 " + root + "/CMD.CMD: Permission denied");
    EXPECT_FALSE(fs::exists(root + "/CMD.CMD"));
    chmod(root.c_str(), 0755);
}

// Two users on one adapter, one who may read its root and one who may not:
// whichever claims first, the other is refused and told who holds it.
TEST(HostileAdapterFiles, ReadersAndNonReadersOfTheRootMeetOnOneLock)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users' processes";
    TempDir dir;
    const std::string root = dir.file("dev");
    ASSERT_TRUE(fs::create_directory(root));
    ASSERT_TRUE(write_file(root + "/CMD.CMD", {}));
    ASSERT_EQ(chmod((root + "/CMD.CMD").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(root.c_str(), 0333), 0);  // root reads it; the other user cannot
    {
        OtherClaim reader(root);
        ASSERT_EQ(reader.answer(), "held");
        OtherClaim other(root, nobody);
        EXPECT_EQ(other.answer(), "refused " + std::to_string(reader.pid()) + " : ");
    }
    {
        OtherClaim other(root, nobody);
        ASSERT_EQ(other.answer(), "held");
        OtherClaim reader(root);
        EXPECT_EQ(reader.answer(), "refused " + std::to_string(other.pid()) + " : ");
    }
    chmod(root.c_str(), 0755);
}

struct SharedLinkCase {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;  // 0: this process (root in CI); nobody: another user
    bool followed;
};

// The kernel's rule for links in shared folders, applied by the program's own
// following: only a link of the folder's owner or of this user is followed
// in a sticky folder anyone may write; elsewhere every link is.
TEST(SharedFolderLinks, AnotherUsersLinkInAStickyFolderIsRefused)
{
    const uid_t me = geteuid();
    const uid_t other = me == nobody ? nobody - 1 : nobody;
    if (me != 0)
        GTEST_SKIP() << "needs root to give links and folders to other users";
    const std::vector<SharedLinkCase> cases = {
        {"another user's link in a sticky shared folder", 01777, me, other, false},
        {"my own link in a sticky shared folder", 01777, me, me, true},
        {"the folder owner's link in a sticky shared folder", 01777, other, other, true},
        {"another user's link in a sticky folder only its owner writes", 01755, me, other, true},
        {"another user's link in a shared folder that is not sticky", 0777, me, other, true},
    };
    host::LinuxHost native;
    for (const SharedLinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string important = dir.file("important.conf");
        ASSERT_TRUE(write_file(important, precious));
        ASSERT_EQ(chmod(important.c_str(), 0600), 0);
        const std::string shared = dir.file("shared");
        ASSERT_TRUE(fs::create_directory(shared));
        ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
        const std::string link = shared + "/game.ngc";
        ASSERT_EQ(symlink(important.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);

        const std::vector<uint8_t> dump(4096, 0xAB);
        std::string reason;
        std::unique_ptr<host::OutputFile> out = native.create_output(link, false, "", &reason);
        ASSERT_EQ(out != nullptr, c.followed) << reason;
        if (c.followed) {
            ASSERT_TRUE(out->write(dump.data(), dump.size(), &reason)) << reason;
            ASSERT_TRUE(out->replace(&reason)) << reason;
            EXPECT_EQ(file_bytes(important), dump);
        } else {
            EXPECT_EQ(reason, host::reason_shared_link);
            EXPECT_EQ(file_bytes(important), precious);
        }
        EXPECT_EQ(fs::read_symlink(link), important);
        EXPECT_EQ(list_dir(shared), std::vector<std::string>{"game.ngc"});
    }
}

// What create_output answers for path in a child process running as uid
// (without a change of user when that is this process's own): "made", or
// the reason of its refusal.
std::string output_answer(const std::string& path, uid_t uid)
{
    int answer[2];
    if (pipe(answer) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(answer[0]);
        if (uid != geteuid() &&
            (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
            _exit(2);
        std::string reason;
        const bool made = host::LinuxHost().create_output(path, false, "", &reason) != nullptr;
        const std::string text = made ? "made" : reason;
        (void)!write(answer[1], text.data(), text.size());
        _exit(0);
    }
    close(answer[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(answer[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(answer[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

struct StickyFileCase {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t file_owner;
    uid_t user;  // who asks for the output file
    bool made;
};

// The kernel's rule for files in sticky folders: only the file's owner, the
// folder's owner or a privileged process may replace one there, whatever
// its mode lets others write. Another output file is refused at once,
// before the work, not by the rename at its end.
TEST(StickyFolderFiles, AnotherUsersFileIsRefusedBeforeAnythingIsMade)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files and folders to other users";
    const uid_t other = nobody - 1;
    const std::vector<StickyFileCase> cases = {
        {"another user's file in a sticky shared folder", 01777, 0, other, nobody, false},
        {"my own file in a sticky shared folder", 01777, 0, nobody, nobody, true},
        {"another user's file in my sticky folder", 01777, nobody, other, nobody, true},
        {"another user's file in a shared folder that is not sticky", 0777, 0, other, nobody, true},
        {"another user's file, as a privileged process", 01777, nobody, other, 0, true},
    };
    for (const StickyFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        const std::string shared = dir.file("shared");
        ASSERT_TRUE(fs::create_directory(shared));
        ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
        const std::string file = shared + "/game.ngc";
        ASSERT_TRUE(write_file(file, precious));
        ASSERT_EQ(chown(file.c_str(), c.file_owner, c.file_owner), 0);
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);

        EXPECT_EQ(output_answer(file, c.user), c.made ? "made" : host::reason_sticky_file);
        EXPECT_EQ(file_bytes(file), precious);
        EXPECT_EQ(list_dir(shared), std::vector<std::string>{"game.ngc"});
    }
}

// A process started with standard output closed: the null device takes
// descriptor 1, so the next file opened is not written to by the log.
TEST(StandardDescriptors, ClosedOnesAreOpenedOntoTheNullDevice)
{
    TempDir dir;
    const std::string file = dir.file("cart.bin");
    ASSERT_TRUE(write_file(file, precious));
    const pid_t pid = fork();
    if (pid == 0) {
        close(1);
        close(2);
        const unsigned closed = host::open_closed_standard_descriptors();
        const int fd = open(file.c_str(), O_RDWR);
        const bool ok = closed == 6u && fd > 2 && write(1, "log\n", 4) == 4 && write(2, "err\n", 4) == 4;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(file_bytes(file), precious);
    // None closed: nothing changes.
    EXPECT_EQ(host::open_closed_standard_descriptors(), 0u);
}

}  // namespace
