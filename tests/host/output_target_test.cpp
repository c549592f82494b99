// What output files make of each kind of target on Linux, on real files:
// links, FIFOs, sockets, devices, modes, owners, long and non-UTF-8 names, a
// full filesystem.
#include "host/files.h"
#include "host/host.h"
#include "host/linux/host.h"
#include "support/output_steps.h"
#include "support/test_bytes.h"
#include "support/test_files.h"
#include "support/test_mount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};

// Looks at the name itself, so a link gives its own bits and not its target's. The mask keeps
// setuid, setgid and sticky too. A missing name gives 0, just as mode 0000 would.
mode_t mode_of(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool is_link(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// One kind of target that create_output must turn down. The builder runs in a fresh folder for its
// row and hands back the path, since that folder is not known when the table is made.
struct RefusalCase {
    const char* name;
    // Makes the target in dir and returns the path to give.
    std::function<std::string(const TempDir& dir)> make;
    std::string reason;
    bool as_root_too;  // false: permissions that do not bind the superuser
};

// Each refused target: refused with the reason when the output file is
// made, before any work, and the folder holds what it held before.
TEST(OutputTarget, RefusedTargetsAreLeftAsTheyAre)
{
    const std::vector<RefusalCase> cases = {
        {"folder missing", [](const TempDir& d) { return d.file("no/such/out.ngp"); },
         host::errno_text(ENOENT), true},
        {"below a regular file",
         [](const TempDir& d) {
             write_file(d.file("plain"), old_bytes);
             return d.file("plain/out.ngp");
         },
         host::errno_text(ENOTDIR), true},
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("sub"));
             write_file(d.file("sub/keep"), old_bytes);
             return d.file("sub");
         },
         host::reason_folder, true},
        {"a folder named with a slash at its end",
         [](const TempDir& d) {
             fs::create_directory(d.file("sub"));
             return d.file("sub/");
         },
         host::reason_folder, true},
        // A name ending in a separator is a folder's, and that folder does
        // not exist.
        {"a missing name ending in a slash", [](const TempDir& d) { return d.file("new/"); },
         host::errno_text(ENOENT), true},
        {"a missing name ending in two slashes", [](const TempDir& d) { return d.file("new//"); },
         host::errno_text(ENOENT), true},
        {"a FIFO",
         [](const TempDir& d) {
             mkfifo(d.file("fifo").c_str(), 0644);
             return d.file("fifo");
         },
         host::reason_not_regular, true},
        {"a socket",
         [](const TempDir& d) {
             const std::string path = d.file("sock");
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // One byte is held back, so the zeroed address still ends in a null. bind makes the
             // socket's name in the folder, and it stays there after the descriptor is closed.
             path.copy(addr.sun_path, sizeof addr.sun_path - 1);
             bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
             close(fd);
             return path;
         },
         host::reason_not_regular, true},
        {"a link to a device",
         [](const TempDir& d) {
             fs::create_symlink("/dev/null", d.file("null"));
             return d.file("null");
         },
         host::reason_not_regular, true},
        {"a link to a missing file",
         [](const TempDir& d) {
             fs::create_symlink("gone.ngp", d.file("dangling"));
             return d.file("dangling");
         },
         host::reason_dangling_link, true},
        {"a loop of links",
         [](const TempDir& d) {
             fs::create_symlink("b", d.file("a"));
             fs::create_symlink("a", d.file("b"));
             return d.file("a");
         },
         host::errno_text(ELOOP), true},
        {"a read-only file",
         [](const TempDir& d) {
             write_file(d.file("ro.ngp"), old_bytes);
             // Renaming over a file needs leave to write in the folder, not in the file, so this
             // refusal has to come from a look at the file's own permission.
             chmod(d.file("ro.ngp").c_str(), 0444);
             return d.file("ro.ngp");
         },
         host::errno_text(EACCES), false},
        {"a writable file in a read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("ro"));
             write_file(d.file("ro/out.ngp"), old_bytes);
             // The reverse of the row above: the file could be written in place, but mode 0555
             // lets no new name into the folder, and so no temporary file beside the target.
             chmod(d.file("ro").c_str(), 0555);
             return d.file("ro/out.ngp");
         },
         host::errno_text(EACCES), false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.as_root_too && geteuid() == 0) {
            std::printf("skipped as the superuser: %s\n", c.name);
            continue;
        }
        TempDir dir;
        const std::string target = c.make(dir);
        // Each entry is noted as its path and its mode in decimal, so 0444 ends in 292. The walk
        // goes into folders below but not through links to folders, and mode_of opens nothing,
        // which keeps a FIFO from blocking it.
        std::vector<std::string> before;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            before.push_back(e.path().string() + " " + std::to_string(mode_of(e.path().string())));

        std::string reason;
        EXPECT_FALSE(host::current().create_output(target, false, "", &reason));
        EXPECT_EQ(reason, c.reason);

        std::vector<std::string> after;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            after.push_back(e.path().string() + " " + std::to_string(mode_of(e.path().string())));
        EXPECT_EQ(after, before);
        // The listing shows paths and modes, not content. These are the files the builders fill
        // with old_bytes; a row makes one of them at most, and the rest are passed over.
        for (const char* kept : {"plain", "sub/keep", "ro.ngp", "ro/out.ngp"}) {
            if (file_exists(dir.file(kept))) {
                EXPECT_EQ(file_bytes(dir.file(kept)), old_bytes) << kept;
            }
        }
        chmod(dir.file("ro").c_str(), 0755);  // so that the folder can be removed
    }
}

// A FIFO is judged by its name alone: opened for writing it would block
// until a reader came, and a reader would receive the image.
TEST(OutputTarget, AFifoIsNeverOpened)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Opening without O_NONBLOCK would wait for a writer here. With a reader in place, a writer's
    // open would succeed at once and its bytes would wait in the pipe to be found.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::vector<uint8_t> image = test_bytes(4096);
    EXPECT_FALSE(write_output(fifo, image));
    uint8_t byte;
    // 0 is the end of file: no bytes waiting and no writer holding the FIFO. Written bytes would
    // give 1, and a writer still open with nothing written -1.
    EXPECT_EQ(read(reader, &byte, 1), 0) << "no writer ever opened it";
    close(reader);
    // Nor is a FIFO read as a ROM file: that open would wait for a writer.
    std::string reason;
    EXPECT_EQ(read_device_file(fifo, &byte, 1024, 0, &reason), 0);
    EXPECT_EQ(reason, host::reason_not_regular);
}

struct LinkCase {
    const char* name;
    const char* link_text;  // what the link says, relative to the link's folder
    const char* file;       // the file it ends at, relative to dir
};

// The new content has to go in where the links end. A rename onto the link's own name would leave
// a regular file there and the old bytes in the file it named.
TEST(OutputTarget, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    const std::vector<LinkCase> cases = {
        {"beside the link", "real.ngp", "real.ngp"},
        {"in another folder", "elsewhere/real.ngp", "elsewhere/real.ngp"},
        {"through a second link", "hop", "elsewhere/real.ngp"},
    };
    const std::vector<uint8_t> image = test_bytes(10000);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.file("elsewhere"));
        ASSERT_TRUE(write_file(dir.file(c.file), old_bytes));
        // Under the common umask of 022 a new file would get 0644, so 0640 afterwards shows that
        // the mode was carried over.
        ASSERT_EQ(chmod(dir.file(c.file).c_str(), 0640), 0);
        // Only the third row uses hop, going from link.ngp to hop to elsewhere/real.ngp; in the
        // first row it dangles, as nothing is made in elsewhere.
        fs::create_symlink("elsewhere/real.ngp", dir.file("hop"));
        const std::string link = dir.file("link.ngp");
        fs::create_symlink(c.link_text, link);
        // A temporary file left behind would show in one of these listings, whether it was made
        // beside the link or beside the real file.
        const auto before = list_dir(dir.path());
        const auto before_elsewhere = list_dir(dir.file("elsewhere"));

        std::string reason;
        ASSERT_TRUE(write_output(link, image, &reason)) << reason;
        EXPECT_TRUE(is_link(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.link_text);
        EXPECT_EQ(file_bytes(dir.file(c.file)), image);
        EXPECT_EQ(mode_of(dir.file(c.file)), 0640u);
        EXPECT_EQ(list_dir(dir.path()), before);
        EXPECT_EQ(list_dir(dir.file("elsewhere")), before_elsewhere);
    }
}

TEST(OutputTarget, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask)
{
    const std::vector<uint8_t> image = test_bytes(5000);
    // No one default gives all of these: 0666 is wider than the umask usually leaves, 0755 has the
    // execute bits and 0604 shuts out the group alone.
    for (const mode_t mode : {0600, 0640, 0604, 0666, 0755}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const std::string path = dir.file("out.ngp");
        ASSERT_TRUE(write_file(path, old_bytes));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(write_output(path, image));
        EXPECT_EQ(mode_of(path), mode);
        EXPECT_EQ(file_bytes(path), image);
    }
    for (const mode_t mask : {022, 027, 077, 002}) {
        SCOPED_TRACE(mask);
        TempDir dir;
        const std::string path = dir.file("new.ngp");
        // The umask belongs to the whole process, so it is put back before an assertion can leave
        // the test.
        const mode_t saved = umask(mask);
        const bool written = write_output(path, image);
        umask(saved);
        ASSERT_TRUE(written);
        // For example 0666 with the mask 027 gives 0640, and with 077 gives 0600.
        EXPECT_EQ(mode_of(path), 0666u & ~mask);
    }
}

TEST(OutputTarget, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to someone else";
    TempDir dir;
    const std::string path = dir.file("out.ngp");
    ASSERT_TRUE(write_file(path, old_bytes));
    // The ids need no account behind them. A file newly made by the superuser would belong to user
    // 0, so finding 4321 and 8765 again shows they were carried over.
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    const std::vector<uint8_t> image = test_bytes(3000);
    ASSERT_TRUE(write_output(path, image));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
}

// The names the filesystem takes: the longest one, and bytes that are not
// UTF-8, which reach the folder unchanged.
TEST(OutputTarget, AnyNameTheFilesystemTakes)
{
    // 255 bytes is the usual limit for one name on Linux, and the second name reaches it with its
    // suffix, 251 + 4. A temporary name made by adding to the target's would be too long. In the
    // third, \xe9 followed by a plain hyphen is a broken UTF-8 sequence.
    const std::vector<std::string> names = {
        std::string(255, 'n'),
        std::string(251, 'x') + ".ngp",
        "caf\xe9-\xff\xfe.ngp",
    };
    const std::vector<uint8_t> image = test_bytes(4096);
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        TempDir dir;
        const std::string path = dir.path() + "/" + name;
        std::string reason;
        ASSERT_TRUE(write_output(path, image, &reason)) << reason;
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{name});
        // Replacing it works as well as creating it.
        ASSERT_TRUE(write_output(path, std::vector<uint8_t>(image.begin(), image.begin() + 2048), &reason))
            << reason;
        // 2048 and not 4096: the shorter image took the place of the longer one, with no old tail
        // after it.
        EXPECT_EQ(fs::file_size(path), 2048u);
        std::vector<uint8_t> back(4096);
        EXPECT_EQ(read_device_file(path, back.data(), 4096, 0, &reason), 2048);
        EXPECT_EQ(reason, "");
    }
    // One byte more is the filesystem's refusal, in its words.
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(host::current().create_output(dir.path() + "/" + std::string(256, 'n'), false, "", &reason));
    EXPECT_EQ(reason, host::errno_text(ENAMETOOLONG));
}

// A count of 0 comes back for a failure and for an empty file alike, so a caller has to look at
// the reason to tell them apart.
TEST(OutputTarget, ReadingGivesTheSystemsReason)
{
    TempDir dir;
    uint8_t buf[1024];
    std::string reason;
    EXPECT_EQ(read_device_file(dir.file("missing.ngp"), buf, 1024, 0, &reason), 0);
    EXPECT_EQ(reason, host::errno_text(ENOENT));
    EXPECT_EQ(read_device_file(dir.path(), buf, 1024, 0, &reason), 0);
    EXPECT_EQ(reason, host::reason_folder);
    ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
    EXPECT_EQ(read_device_file(dir.file("empty.ngp"), buf, 1024, 0, &reason), 0);
    // The string still held the folder's reason before this read, so the check also shows that a
    // read without an error clears it.
    EXPECT_EQ(reason, "") << "an empty file is no failure of the system";
    if (geteuid() != 0) {
        ASSERT_TRUE(write_file(dir.file("secret.ngp"), old_bytes));
        // 0200 lets the owner write but not read; the superuser would read it all the same, hence
        // the check of the user above.
        chmod(dir.file("secret.ngp").c_str(), 0200);
        EXPECT_EQ(read_device_file(dir.file("secret.ngp"), buf, 1024, 0, &reason), 0);
        EXPECT_EQ(reason, host::errno_text(EACCES));
    }
}

// A small filesystem of its own, where the machine lets the test mount one.
class FullFilesystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.why();
    }
    // The order of these two matters: disk mounts onto dir's path, so dir must be built first, and
    // being destroyed last it outlives the mount.
    TempDir dir;
    const TestMount disk{dir.path(), "size=1m,mode=0755"};
};

TEST_F(FullFilesystem, NoSpaceKeepsTheOldFileAndLeavesNothingElse)
{
    const std::string path = dir.file("out.ngp");
    ASSERT_TRUE(write_file(path, old_bytes));
    // 2 << 20 is 2097152 bytes, twice what the whole mount of 1m can hold.
    const std::vector<uint8_t> image = test_bytes(2 << 20);
    std::string reason;
    // The output file made here is dropped at the end of the statement without being put in place,
    // so the listing at the end also covers what an abandoned one leaves.
    EXPECT_TRUE(host::current().create_output(path, false, "", &reason))
        << "a small file still fits: " << reason;
    EXPECT_FALSE(write_output(path, image, &reason));
    EXPECT_EQ(reason, host::errno_text(ENOSPC));
    EXPECT_EQ(file_bytes(path), old_bytes);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
}

// The output file takes its room before anything is written into it: a
// disk too small says so at once, and nothing stays behind.
TEST_F(FullFilesystem, TheRoomIsTakenBeforeTheContentIsWritten)
{
    const std::string path = dir.file("out.ngp");
    ASSERT_TRUE(write_file(path, old_bytes));
    std::string reason;
    {
        std::unique_ptr<host::OutputFile> out = host::current().create_output(path, false, "", &reason);
        ASSERT_TRUE(out) << reason;
        EXPECT_TRUE(out->replaces());
        // No write has been made yet, so the lack of room has to come from the reservation itself.
        EXPECT_FALSE(out->reserve(2 << 20, &reason));
        EXPECT_EQ(reason, host::errno_text(ENOSPC));
    }
    // Checked after the block, when out has been destroyed without replace: its temporary file
    // must have gone with it.
    EXPECT_EQ(file_bytes(path), old_bytes);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});

    const std::vector<uint8_t> image = test_bytes(300000);
    {
        std::unique_ptr<host::OutputFile> out = host::current().create_output(path, false, "", &reason);
        ASSERT_TRUE(out) << reason;
        ASSERT_TRUE(out->reserve(image.size(), &reason)) << reason;
        ASSERT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
        ASSERT_TRUE(out->replace(&reason)) << reason;
    }
    EXPECT_EQ(file_bytes(path), image);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
}

// Whatever holds a name, publishing a new file under it never replaces it:
// the name counts as taken, and the file can go under another one.
TEST(OutputFile, APublishedNewFileNeverReplacesWhatHasTheName)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } holders[] = {
        {"a file", [](const std::string& p) { write_file(p, old_bytes); }},
        {"an empty folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("gone", p); }},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
    };
    const std::vector<uint8_t> image = test_bytes(5000);
    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        TempDir dir;
        h.make(dir.file("game.ngc"));
        struct stat held;
        ASSERT_EQ(lstat(dir.file("game.ngc").c_str(), &held), 0);
        std::string reason;
        {
            // Given a folder, the output file has no final name yet; publish_new supplies it, and
            // so can be asked again with another.
            std::unique_ptr<host::OutputFile> out =
                host::current().create_output(dir.path(), true, "", &reason);
            ASSERT_TRUE(out) << reason;
            EXPECT_FALSE(out->replaces());
            ASSERT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
            bool taken = false;
            // A refused name must leave the output file usable: the same one, with nothing written
            // again, goes under the second name.
            EXPECT_FALSE(out->publish_new("game.ngc", &taken, &reason));
            EXPECT_TRUE(taken);
            ASSERT_TRUE(out->publish_new("game (2).ngc", &taken, &reason)) << reason;
        }
        struct stat now;
        ASSERT_EQ(lstat(dir.file("game.ngc").c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, held.st_ino);
        EXPECT_EQ(now.st_mode, held.st_mode);
        EXPECT_EQ(file_bytes(dir.file("game (2).ngc")), image);
        // The list has the space before the dot, as in byte order. Two names in all means no
        // temporary file is left.
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"game (2).ngc", "game.ngc"}));
    }
}

// A place on the adapter's volume is refused before anything is made
// there: within the folder that stands in for an adapter (a link into it
// followed), or anywhere on the filesystem of one mounted at its root.
TEST(OutputFile, NothingGoesOntoTheAdaptersVolume)
{
    TempDir dir;
    const std::string root = dir.file("NGP");
    fs::create_directories(fs::path(root) / "saves");
    ASSERT_TRUE(write_file(root + "/X-BRIDGE.DMP", old_bytes));
    fs::create_symlink(root + "/X-BRIDGE.DMP", dir.file("link.ngp"));
    fs::create_symlink(root + "/saves", dir.file("saves-link"));
    // The text of a path does not decide. root/saves/../../beside.ngp starts with root but climbs
    // out to the folder above, so it is allowed; link.ngp lies outside and ends at a file within,
    // so it is refused.
    const struct {
        std::string path;
        bool in_folder;
        bool refused;
    } cases[] = {
        {root + "/out.ngp", false, true},
        {root + "/X-BRIDGE.DMP", false, true},
        {root, true, true},
        {root + "/saves", true, true},
        {root + "/saves/../../beside.ngp", false, false},
        {dir.file("link.ngp"), false, true},
        {dir.file("saves-link"), true, true},
        {dir.file("beside.ngp"), false, false},
        {dir.path(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        std::unique_ptr<host::OutputFile> out =
            host::current().create_output(c.path, c.in_folder, root, &reason);
        EXPECT_EQ(!out, c.refused) << reason;
        if (c.refused) {
            EXPECT_EQ(reason, host::reason_adapter_volume);
        }
        // out is still open here in the allowed cases, so this also shows that its temporary file
        // was not put on the adapter's volume.
        EXPECT_EQ(list_dir(root), (std::vector<std::string>{"X-BRIDGE.DMP", "saves"}));
        EXPECT_TRUE(list_dir(root + "/saves").empty());
    }
    EXPECT_EQ(file_bytes(root + "/X-BRIDGE.DMP"), old_bytes);

    // A volume of its own: every folder of its filesystem is the adapter's,
    // also where the same filesystem is reached through a second mount.
    TempDir volume, second;
    const TestMount volume_disk(volume.path(), "size=1m,mode=0755");
    if (!volume_disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume_disk.why();
    fs::create_directory(volume.file("deep"));
    std::string reason;
    EXPECT_FALSE(host::current().create_output(volume.file("deep/x.ngp"), false, volume.path(), &reason));
    EXPECT_EQ(reason, host::reason_adapter_volume);
    {
        // The second mount has a path outside the adapter's root, so only the identity of the
        // filesystem can give it away. Where no bind mount is allowed, this one check is left out.
        const TestMount bound = TestMount::bind(volume.file("deep"), second.path());
        if (bound.mounted()) {
            EXPECT_FALSE(host::current().create_output(second.file("x.ngp"), false, volume.path(), &reason));
            EXPECT_EQ(reason, host::reason_adapter_volume);
        }
    }
    EXPECT_TRUE(host::current().create_output(dir.file("beside.ngp"), false, volume.path(), &reason))
        << reason;
    EXPECT_TRUE(list_dir(volume.file("deep")).empty());
}

}  // namespace

// What a name stands for when the front end picks a free one: links count
// as what they lead to, a link to nothing and a FIFO as taken names.
TEST(OutputTarget, PathKindFollowsLinks)
{
    TempDir dir;
    fs::create_directory(dir.file("folder"));
    ASSERT_TRUE(write_file(dir.file("file"), old_bytes));
    fs::create_symlink(dir.file("folder"), dir.file("to-folder"));
    fs::create_symlink(dir.file("file"), dir.file("to-file"));
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A lookup through dangling fails as if nothing were there, so the link itself must be looked
    // at too, or the name would pass for free. Below a regular file nothing can exist, so
    // file/inside is missing, not other.
    const struct {
        const char* name;
        host::PathKind kind;
    } cases[] = {
        {"to-folder", host::PathKind::folder},    {"to-file", host::PathKind::other},
        {"dangling", host::PathKind::other},      {"fifo", host::PathKind::other},
        {"file/inside", host::PathKind::missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::current().path_kind(dir.file(c.name)), c.kind) << c.name;
}
