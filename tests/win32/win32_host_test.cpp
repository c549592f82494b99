// host::Win32Host on wine drives: removable volumes, unbuffered reads,
// in-place writes and output files, with the system's reasons.
#include "host/win32/host.h"
#include "host/win32/text.h"
#include "support/output_steps.h"
#include "support/test_files.h"
#include "win32/drive_layout.h"

#include <gtest/gtest.h>

#include "host/win32/api.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Drive roots come without a trailing backslash, so one is put in here. An empty name gives the
// root with its backslash, which the long path test takes off again.
std::string on(const TestDrive& d, const std::string& name)
{
    return d.root() + "\\" + name;
}

std::vector<uint8_t> bytes_of(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// What the tests put on the scratch drive, without wine's label file.
std::vector<std::string> on_scratch()
{
    std::vector<std::string> names = list_dir(drive_layout().with_role("scratch").root() + "\\");
    names.erase(std::remove(names.begin(), names.end(), ".windows-label"), names.end());
    return names;
}

// Gives each test its own host and list of paths. googletest runs TearDown even when an ASSERT
// ends the test early, so listed files still go. DeleteFileA removes neither folders nor read-only
// files, and its result is ignored: a test that makes either must undo that itself.
class Win32HostTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& p : made_)
            DeleteFileA(p.c_str());
    }
    // A path on the scratch drive, removed after the test.
    std::string scratch(const std::string& name)
    {
        // Listed before anything exists there, so a test that stops halfway is still tidied up. A
        // path that is never created does no harm. The caller gets a copy, because a reference
        // into made_ could dangle once the vector grows.
        made_.push_back(on(drive_layout().with_role("scratch"), name));
        return made_.back();
    }

    host::Win32Host win;

private:
    std::vector<std::string> made_;
};

TEST_F(Win32HostTest, RemovableVolumesAreTheRemovableDrivesInLetterOrder)
{
    std::vector<std::pair<std::string, std::string>> expected;
    for (const TestDrive& d : drive_layout().drives)
        if (d.removable)
            expected.emplace_back(d.root(), d.label);
    // With fewer than two removable drives the comparison below could not tell a wrong order from
    // a right one.
    ASSERT_GE(expected.size(), 2u);

    std::vector<std::pair<std::string, std::string>> got;
    for (const host::Volume& v : win.removable_volumes())
        got.emplace_back(v.root, v.label);
    EXPECT_EQ(got, expected);

    // The fixed drive exists and has an adapter's label, so leaving it out
    // was the drive type's doing.
    const TestDrive& fixed = drive_layout().with_role("fixed");
    // Bit 0 of the mask stands for A:, so a drive D: would be tested with 1 << 3, which is 8.
    EXPECT_NE(GetLogicalDrives() & (1u << (fixed.letter - 'A')), 0u);
    // GetDriveTypeA wants the root with its trailing backslash, which root() leaves out.
    EXPECT_EQ(GetDriveTypeA((fixed.root() + "\\").c_str()), static_cast<UINT>(DRIVE_FIXED));
}

TEST_F(Win32HostTest, UncachedReadsStartAtTheOffsetAndGoInTheSizesAsked)
{
    const std::string path = on(drive_layout().with_role("adapter"), "X-BRIDGE.DMP");
    const std::vector<uint8_t> whole = file_bytes(path);
    ASSERT_EQ(whole.size(), 0x8800u);

    // A multiple of 512 (62 sectors) but not of 4096. It leaves 0x8800 - 0x7C00 = 0xC00 bytes,
    // 3072, to be read.
    const uint32_t offset = 0x7C00;
    auto f = win.open_uncached(path, offset, nullptr);
    ASSERT_NE(f, nullptr);
    // Destination aligned to 4 bytes only, as the device link's buffers are.
    std::vector<uint8_t> store(8192 + 4, 0xEE);
    uint8_t* dst = store.data() + 4;
    size_t pos = 0;
    // Each pair is the size asked and the size expected. 512 and 1024 leave 1536 of the 3072
    // bytes, so asking for 4096 comes back short, and the next read returns 0 for the end of the
    // file.
    for (auto step : {std::pair<size_t, size_t>{512, 512}, {1024, 1024}, {4096, 1536}, {1024, 0}}) {
        SCOPED_TRACE(step.first);
        ASSERT_EQ(f->read(dst + pos, step.first), step.second);
        pos += step.second;
    }
    EXPECT_TRUE(std::equal(dst, dst + pos, whole.begin() + offset));
    EXPECT_EQ(offset + pos, whole.size());
    // The byte after the data still holds the filler, so the short read did not run on past the
    // count it returned.
    EXPECT_EQ(dst[pos], 0xEE);
}

TEST_F(Win32HostTest, NothingOpensWhereThereIsNoFile)
{
    EXPECT_EQ(win.open_uncached(scratch("absent.bin"), 0, nullptr), nullptr);
    EXPECT_EQ(
        win.open_uncached(on(drive_layout().with_role("no-status-file"), "X-BRIDGE.DMP"), 0x8000, nullptr),
        nullptr);
    // Relies on the test layout having no drive Q:, so that the drive itself is what is missing.
    EXPECT_EQ(win.open_uncached("Q:\\X-BRIDGE.DMP", 0, nullptr), nullptr);

    // Each with the system's reason; a folder is named as one.
    std::string reason;
    // The same failure as at the start of the test, now with somewhere to put the reason: a null
    // pointer there is allowed and must not change the result.
    EXPECT_EQ(win.open_uncached(scratch("absent.bin"), 0, &reason), nullptr);
    EXPECT_EQ(reason, host::win32_error_text(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(win.open_uncached(drive_layout().with_role("scratch").root() + "\\", 0, &reason), nullptr);
    EXPECT_EQ(reason, host::reason_folder);
}

TEST_F(Win32HostTest, ErrorTextsAreTheSystemsWithoutTheFullStop)
{
    for (const DWORD code :
         {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
        const std::string text = host::win32_error_text(code);
        SCOPED_TRACE(text);
        // Has to stop the test, since back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_NE(text.back(), '\n');
        EXPECT_EQ(text.find("Error "), std::string::npos);
    }
}

TEST_F(Win32HostTest, AnOffsetPastTheEndReadsNothing)
{
    // The file is 0x8800 bytes long, so this offset lies beyond it. Opening still succeeds; the
    // end shows only at the read, which returns 0 and leaves the buffer as it was.
    auto f = win.open_uncached(on(drive_layout().with_role("adapter"), "X-BRIDGE.DMP"), 0x10000, nullptr);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> buf(1024, 0xEE);
    EXPECT_EQ(f->read(buf.data(), buf.size()), 0u);
    EXPECT_EQ(buf, std::vector<uint8_t>(1024, 0xEE));
}

TEST_F(Win32HostTest, TheFileIsClosedWhenItGoesAway)
{
    const std::string path = scratch("held.bin");
    ASSERT_TRUE(write_file(path, std::vector<uint8_t>(1024, 1)));
    auto f = win.open_uncached(path, 0, nullptr);
    ASSERT_NE(f, nullptr);
    // Open for reading without delete sharing: the file cannot go.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    // Destroying the File closes its handle. Nothing else changes between the two deletes, so the
    // second one's success proves the close.
    f.reset();
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST_F(Win32HostTest, WriteInPlaceMakesTheBufferTheWholeFile)
{
    const std::string path = scratch("in-place.bin");
    const std::vector<uint8_t> first(3000, 0x11);
    // The result is the number of bytes written. 3000 is no multiple of 512, so a length rounded
    // to whole sectors would show up in the comparison below.
    EXPECT_EQ(win.write_in_place(path, first.data(), first.size(), nullptr), 3000);
    EXPECT_EQ(file_bytes(path), first);

    // A shorter write truncates, and an uncached read sees the new bytes.
    const std::vector<uint8_t> second = bytes_of("second");
    EXPECT_EQ(win.write_in_place(path, second.data(), second.size(), nullptr), 6);
    EXPECT_EQ(file_bytes(path), second);
    auto f = win.open_uncached(path, 0, nullptr);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> back(1024);
    ASSERT_EQ(f->read(back.data(), back.size()), 6u);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), back.begin()));
    // Closed before the path is written again, so that an open reader plays no part in the next
    // result.
    f.reset();

    // A null buffer is fine with a size of 0. The file is emptied but not removed, and the result
    // is 0, which callers must keep apart from the -1 of a failure.
    EXPECT_EQ(win.write_in_place(path, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(file_exists(path));
    EXPECT_TRUE(file_bytes(path).empty());
}

TEST_F(Win32HostTest, WriteInPlaceFailsWithoutCreatingAnything)
{
    const std::string missing_dir = scratch("no-such-folder\\out.bin");
    const uint8_t b[4] = {1, 2, 3, 4};
    // The folder is missing, not just the file. The call must return -1 and must not make the
    // folder on the way.
    EXPECT_EQ(win.write_in_place(missing_dir, b, sizeof b, nullptr), -1);
    EXPECT_FALSE(file_exists(missing_dir));
    EXPECT_EQ(win.write_in_place("Q:\\out.bin", b, sizeof b, nullptr), -1);
}

TEST_F(Win32HostTest, AnOutputFileMakesTheBufferTheWholeFileAndLeavesNothingElse)
{
    const std::string to = scratch("target.bin");
    ASSERT_TRUE(write_file(to, bytes_of("the old, longer content")));
    // A hidden file stays hidden.
    ASSERT_TRUE(SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_HIDDEN));
    std::string reason;
    const std::vector<uint8_t> fresh = bytes_of("new");
    EXPECT_TRUE(write_output(win, to, fresh, &reason)) << reason;
    EXPECT_EQ(file_bytes(to), fresh);
    EXPECT_NE(GetFileAttributesA(to.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    // Any working file left beside the target would appear in this list. The target is hidden at
    // this point, so the list has to include hidden files too.
    EXPECT_EQ(on_scratch(), std::vector<std::string>{"target.bin"});

    const std::string created = scratch("created.bin");
    EXPECT_TRUE(write_output(win, created, fresh, &reason)) << reason;
    EXPECT_EQ(file_bytes(created), fresh);
}

// Refused with the reason when the output file is made, before any work.
TEST_F(Win32HostTest, AnOutputFileRefusesWhatItMustNotReplace)
{
    const std::string folder = scratch("taken.ngp");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string read_only = scratch("kept.ngp");
    ASSERT_TRUE(write_file(read_only, bytes_of("kept")));
    // Read-only stops DeleteFileA as well, so the attribute has to be cleared before TearDown can
    // remove the file.
    ASSERT_TRUE(SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a folder", folder, host::reason_folder},
        {"a read-only file", read_only, host::win32_error_text(ERROR_ACCESS_DENIED)},
        {"no such folder", scratch("no-such-folder\\x.ngp"), host::win32_error_text(ERROR_PATH_NOT_FOUND)},
        {"a folder named with a backslash at its end", folder + "\\", host::reason_folder},
        // A name ending in a separator is a folder's, and that folder does
        // not exist.
        {"a missing name ending in a backslash", scratch("nope\\"),
         host::win32_error_text(ERROR_PATH_NOT_FOUND)},
        {"a missing name ending in a slash", scratch("nope/"), host::win32_error_text(ERROR_PATH_NOT_FOUND)},
        {"a missing name ending in two backslashes", scratch("nope\\\\"),
         host::win32_error_text(ERROR_PATH_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by the case before cannot pass for this one.
        std::string reason;
        EXPECT_FALSE(win.create_output(c.path, false, "", &reason));
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(file_bytes(read_only), bytes_of("kept"));
    SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);
    // TearDown cannot remove a folder, and the list below expects just the kept file.
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(on_scratch(), std::vector<std::string>{"kept.ngp"});
}

// An output file takes its room first and, published as a new file, a
// name nothing has: MoveFileExW without MOVEFILE_REPLACE_EXISTING.
TEST_F(Win32HostTest, OutputFilesTakeTheirRoomAndANameNothingHas)
{
    const std::string taken = scratch("taken.ngp");
    ASSERT_TRUE(write_file(taken, bytes_of("kept")));
    const std::string fresh = scratch("fresh.ngp");
    const std::vector<uint8_t> image(70000, 0x3C);
    std::string reason;
    {
        // Here the path is the folder and the flag says so. The file has no final name until
        // publish_new gives it one, so there is nothing for it to replace.
        std::unique_ptr<host::OutputFile> out =
            win.create_output(drive_layout().with_role("scratch").root() + "\\", true, "", &reason);
        ASSERT_TRUE(out) << reason;
        EXPECT_FALSE(out->replaces());
        ASSERT_TRUE(out->reserve(image.size(), &reason)) << reason;
        ASSERT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
        bool is_taken = false;
        // A taken name is reported through is_taken and does not spend the output: the data stays,
        // and the next call publishes it under another name without writing again.
        EXPECT_FALSE(out->publish_new("taken.ngp", &is_taken, &reason));
        EXPECT_TRUE(is_taken);
        ASSERT_TRUE(out->publish_new("fresh.ngp", &is_taken, &reason)) << reason;
    }
    EXPECT_EQ(file_bytes(taken), bytes_of("kept"));
    EXPECT_EQ(file_bytes(fresh), image);

    // In place of an existing file, at the size written, not the room taken.
    {
        std::unique_ptr<host::OutputFile> out = win.create_output(taken, false, "", &reason);
        ASSERT_TRUE(out) << reason;
        EXPECT_TRUE(out->replaces());
        // Reserves 1048576 bytes but writes 70000. The file must end at 70000, so the comparison
        // after the block fails if the spare room is not cut off.
        ASSERT_TRUE(out->reserve(1 << 20, &reason)) << reason;
        ASSERT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
        ASSERT_TRUE(out->replace(&reason)) << reason;
    }
    EXPECT_EQ(file_bytes(taken), image);
    // An output never published leaves nothing.
    EXPECT_TRUE(win.create_output(scratch("never.ngp"), false, "", &reason)) << reason;
    // The vectors are compared in order, so this relies on list_dir giving fresh.ngp first
    // although taken.ngp was made first.
    EXPECT_EQ(on_scratch(), (std::vector<std::string>{"fresh.ngp", "taken.ngp"}));
}

// A place on the adapter's volume is refused before anything is made
// there: anywhere on its drive, or within a folder standing in for it.
TEST_F(Win32HostTest, NothingGoesOntoTheAdaptersVolume)
{
    const std::string adapter = drive_layout().with_role("adapter").root();
    const std::string scratch_root = drive_layout().with_role("scratch").root();
    const std::string stand_in = scratch("NGP");
    ASSERT_TRUE(CreateDirectoryA(stand_in.c_str(), nullptr));
    // Taken before any attempt, so that a file made and left on the adapter's drive by a refused
    // call shows as a difference at the end.
    const std::vector<std::string> adapter_before = list_dir(adapter + "\\");
    const struct {
        std::string path;
        bool in_folder;
        std::string root;
        bool refused;
    } cases[] = {
        {adapter + "\\x.ngp", false, adapter, true},
        {adapter + "\\X-BRIDGE.DMP", false, adapter, true},
        {adapter + "\\", true, adapter, true},
        {scratch_root + "\\x.ngp", false, adapter, false},
        {stand_in + "\\x.ngp", false, stand_in, true},
        {stand_in, true, stand_in, true},
        {stand_in + "\\..\\beside.ngp", false, stand_in, false},
        {scratch_root + "\\beside.ngp", false, stand_in, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " on " + c.root);
        std::string reason;
        const std::unique_ptr<host::OutputFile> out = win.create_output(c.path, c.in_folder, c.root, &reason);
        EXPECT_EQ(!out, c.refused) << reason;
        if (c.refused) {
            EXPECT_EQ(reason, host::reason_adapter_volume);
        }
    }
    EXPECT_EQ(list_dir(adapter + "\\"), adapter_before);
    EXPECT_TRUE(list_dir(stand_in + "\\").empty());
    RemoveDirectoryA(stand_in.c_str());
}

// Whole paths past MAX_PATH: Windows takes them only with the "\\?\" prefix
// (wine takes them either way, so the form is checked here as well as the
// files).
TEST(WidePath, OnlyAPathReachingMaxPathTakesThePrefixedFullForm)
{
    const std::string part(60, 'p');
    // Five parts of 60 characters and four backslashes make 304, past the 260 of MAX_PATH before
    // any drive or folder is put in front.
    const std::string deep = part + "\\" + part + "\\" + part + "\\" + part + "\\" + part;
    wchar_t cwd[1024];
    ASSERT_GT(GetCurrentDirectoryW(1024, cwd), 0u);
    std::wstring here(cwd);
    // The current folder ends in a backslash only when it is a drive's root: "D:\" has one,
    // "D:\work" has not.
    if (here.back() != L'\\')
        here += L'\\';
    const std::wstring wide_deep = host::wide_text(deep);
    // Windows does not resolve slashes or dots behind the "\\?\" prefix, so a long path must be
    // made absolute and tidy first: "D:/x/../p" becomes "\\?\D:\p". A share loses its two leading
    // backslashes and gains "UNC\". Short paths stay untouched, and a prefixed one must not get a
    // second prefix.
    struct Case {
        const char* name;
        std::string path;
        std::wstring expected;
    } cases[] = {
        {"short, as it is", "D:/roms/game.ngp", L"D:/roms/game.ngp"},
        {"a trailing dot kept for the system", "D:\\roms\\game.", L"D:\\roms\\game."},
        {"long relative, from the current folder", deep, L"\\\\?\\" + here + wide_deep},
        {"long with slashes and dots, resolved",
         "D:/x/../" + part + "/" + part + "/" + part + "/" + part + "/" + part, L"\\\\?\\D:\\" + wide_deep},
        {"long on a share", "\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + wide_deep},
        {"already prefixed", "\\\\?\\D:\\" + deep, L"\\\\?\\D:\\" + wide_deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::utf8_text(host::wide_path(c.path)), host::utf8_text(c.expected));
    }
}

TEST_F(Win32HostTest, AWholePathLongerThanMaxPathWorks)
{
    // Folders of 60 characters, five deep: over 300 characters in all.
    std::string folder = on(drive_layout().with_role("scratch"), "");
    folder.pop_back();
    std::vector<std::string> folders;
    for (int i = 0; i < 5; ++i) {
        // Each level adds 61 characters, a backslash and 60 letters, so the fifth ends 305
        // characters after the root.
        folder += "\\" + std::string(60, static_cast<char>('a' + i));
        ASSERT_TRUE(CreateDirectoryW(host::wide_path(folder).c_str(), nullptr)) << GetLastError();
        folders.push_back(folder);
    }
    const std::string path = folder + "\\game.ngp";
    ASSERT_GT(path.size(), size_t{MAX_PATH});
    const std::vector<uint8_t> image(4096, 0x5a);
    std::string reason;
    EXPECT_TRUE(write_output(win, path, image, &reason)) << reason;
    EXPECT_EQ(win.path_kind(folder), host::PathKind::folder);
    uint64_t size = 0;
    EXPECT_TRUE(win.file_size(path, &size, &reason)) << reason;
    EXPECT_EQ(size, image.size());
    std::unique_ptr<host::File> f = win.open_uncached(path, 0, &reason);
    ASSERT_TRUE(f) << reason;
    std::vector<uint8_t> back(image.size());
    EXPECT_EQ(f->read(back.data(), back.size()), image.size());
    EXPECT_EQ(back, image);
    // The open file allows no deletion, so it has to be closed before DeleteFileW.
    f.reset();
    EXPECT_TRUE(DeleteFileW(host::wide_path(path).c_str()));
    // Deepest first, because RemoveDirectoryW takes only empty folders. These paths were never
    // given to scratch(), so TearDown would not remove them.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        EXPECT_TRUE(RemoveDirectoryW(host::wide_path(*it).c_str()));
    EXPECT_EQ(on_scratch(), std::vector<std::string>{});
}

// The adapter's files must be plain files: a FIFO (a pipe to Windows) or a
// folder in their place is refused by the claim and by the adapter file
// calls, without waiting, and nothing is written. (wine shows a link as
// the file it leads to, not as a reparse point, so links are left to
// Windows itself.)
TEST_F(Win32HostTest, AdapterFilesThatAreNoPlainFilesAreRefused)
{
    const std::string fifo = on(drive_layout().with_role("hostile"), "fifo");
    const host::ClaimResult claim = win.claim_adapter(fifo);
    EXPECT_FALSE(claim.held);
    // The claim names the exact file it stopped at, not just the root it was given.
    EXPECT_EQ(claim.file, fifo + "\\CMD.CMD");
    EXPECT_EQ(claim.reason, host::reason_not_regular);
    std::string reason;
    EXPECT_EQ(win.open_adapter_file(fifo + "\\DUMP.ROM", 0, &reason), nullptr);
    EXPECT_EQ(reason, host::reason_not_regular);

    const std::string root = on(drive_layout().with_role("scratch"), "folder-adapter");
    const std::string cmd = root + "\\CMD.CMD";
    ASSERT_TRUE(CreateDirectoryW(host::wide_path(root).c_str(), nullptr));
    // A folder under the name of the file that the claim looks for: the name is right and only the
    // kind is wrong.
    ASSERT_TRUE(CreateDirectoryW(host::wide_path(cmd).c_str(), nullptr));
    const host::ClaimResult refused = win.claim_adapter(root);
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(refused.file, cmd);
    EXPECT_EQ(refused.reason, host::reason_folder);
    host::WriteFailure failure;
    const uint8_t batch[512] = {0x5A};
    EXPECT_EQ(win.write_in_place(cmd, batch, sizeof batch, &failure), -1);
    EXPECT_EQ(failure.file, cmd);
    EXPECT_EQ(failure.reason, host::reason_folder);
    // The inner folder goes first, since the outer one must be empty to be removed.
    RemoveDirectoryW(host::wide_path(cmd).c_str());
    RemoveDirectoryW(host::wide_path(root).c_str());
    EXPECT_EQ(on_scratch(), std::vector<std::string>{});
}

}  // namespace
