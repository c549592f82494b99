// Claims of an adapter on Linux, on real folders and files: flock held by
// this process or by another one, released however the holder ends.
#include "host/file_lock.h"
#include "host/fixed_volume_host.h"
#include "host/linux/host.h"
#include "other_claim.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another process could lock path right now. Its own open and
// flock: a forked child inherits this process's claims.
bool free_for_others(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(path.c_str(), O_RDONLY);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LinuxClaim, AnotherProcessIsRefusedAndNamedUntilTheHolderIsKilled)
{
    TempDir dir;
    host::LinuxHost native;
    OtherClaim other(dir.path());
    ASSERT_TRUE(other.held());

    const host::ClaimResult refused = native.claim_adapter(dir.path());
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(refused.holder_pid, other.pid());
    // The same folder by another name is the same lock.
    EXPECT_FALSE(native.claim_adapter(dir.path() + "/.").held);

    other.kill_now();
    const host::ClaimResult after = native.claim_adapter(dir.path());
    EXPECT_TRUE(after.held);
}

TEST(LinuxClaim, OneProcessNeverRefusesItself)
{
    TempDir dir;
    host::LinuxHost native;
    host::ClaimResult first = native.claim_adapter(dir.path());
    ASSERT_TRUE(first.held);
    host::ClaimResult second = native.claim_adapter(dir.path());
    ASSERT_TRUE(second.held);
    // Through the --device host too: it claims the folder it stands for.
    host::FixedVolumeHost fixed(native, dir.path());
    EXPECT_TRUE(fixed.claim_adapter(dir.path()).held);

    // Held as long as one share is left.
    first.held.reset();
    EXPECT_FALSE(free_for_others(dir.path()));
    second.held.reset();
    EXPECT_TRUE(free_for_others(dir.path()));
}

TEST(LinuxClaim, OtherFoldersAndFilesAreNotBlocked)
{
    TempDir dir;
    const std::string a = dir.file("a");
    const std::string b = dir.file("b");
    ASSERT_TRUE(write_file(a, {1}));
    ASSERT_TRUE(write_file(b, {2}));
    OtherClaim holder_a(a);
    ASSERT_TRUE(holder_a.held());
    EXPECT_TRUE(host::lock_file(b).held);
    EXPECT_TRUE(host::lock_file(dir.path()).held);
    EXPECT_FALSE(host::lock_file(a).held);
}

TEST(LinuxClaim, ReadOnlyFileCanBeLocked)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    ASSERT_TRUE(write_file(cart, {1, 2, 3}));
    ASSERT_EQ(chmod(cart.c_str(), 0444), 0);
    OtherClaim other(cart);
    EXPECT_TRUE(other.held());
    EXPECT_FALSE(host::lock_file(cart).held);
}

TEST(LinuxClaim, PathThatCannotBeOpenedIsNoRefusal)
{
    TempDir dir;
    // The job then fails on its own terms; nothing blames another job.
    EXPECT_TRUE(host::lock_file(dir.file("missing")).held);
}

}  // namespace
