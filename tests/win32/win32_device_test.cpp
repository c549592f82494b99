// The device link on the Win32 host, against wine drives: discovery among
// drive letters, unbuffered reads of the status file, the command file and
// output files replaced whole.
#include "device/bus.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "host/files.h"
#include "host/host.h"
#include "support/output_steps.h"
#include "support/test_bytes.h"
#include "support/test_files.h"
#include "win32/drive_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Keeps device_root as the test found it, and leaves the scratch drive
// empty for the next test, whatever this one did.
class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_root_ = device_root;
        clear_scratch();
    }
    void TearDown() override
    {
        device_root = saved_root_;
        clear_scratch();
    }

private:
    static void clear_scratch()
    {
        const TestDrive& scratch = drive_layout().with_role("scratch");
        std::error_code ec;
        for (const std::string& name : files_on(scratch))
            std::filesystem::remove_all(scratch.root() + "\\" + name, ec);
    }

    std::string saved_root_;
};

TEST_F(DeviceLinkTest, DiscoveryPassesOverEveryVolumeThatOnlyLooksLikeTheAdapter)
{
    const DriveLayout& layout = drive_layout();
    const TestDrive& adapter = layout.with_role("adapter");
    // The second adapter is real too, but on a higher letter.
    ASSERT_GT(layout.with_role("second-adapter").letter, adapter.letter);

    // The firmware lines tell which volumes were read.
    firmware_line_stream = stdout;
    testing::internal::CaptureStdout();
    const bool found = find_device("NGP");
    const std::string out = testing::internal::GetCapturedStdout();
    firmware_line_stream = nullptr;
    ASSERT_TRUE(found) << out;
    EXPECT_EQ(device_root, adapter.root());
    EXPECT_EQ(std::string(device_info), layout.device_info);
    EXPECT_EQ(std::strlen(device_info), 16u);

    // Only removable volumes labelled with the prefix had their
    // identification block read: the wrong one was read and rejected, the
    // lower-case label and the fixed drive were never opened.
    EXPECT_NE(out.find("FW:" + layout.with_role("wrong-id").id + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("FW:" + layout.device_info + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(layout.with_role("lower-case-label").id), std::string::npos) << out;
    EXPECT_EQ(out.find(layout.with_role("fixed").id), std::string::npos) << out;
    EXPECT_EQ(out.find(layout.with_role("second-adapter").id), std::string::npos) << out;
}

TEST_F(DeviceLinkTest, StatusFileReadsGiveCountsAndBytesFromTheOffset)
{
    const std::string path = host::volume_path(drive_layout().with_role("adapter").root(), status_file_name);
    const std::vector<uint8_t> whole = file_bytes(path);
    ASSERT_EQ(whole.size(), 0x8800u);

    struct Case {
        uint32_t count, offset;
        int expected;
    };
    const Case cases[] = {
        {1024, 0x8000, 1024},                         // the identification block
        {2048, 0, 2048},                              // a status read
        {4096, 0x7000, 4096},  {4096, 0x8000, 2048},  // the file ends inside the request
        {4u << 20, 0, 0x8800},                        // the step after the end delivers nothing
        {1024, 0x9000, 0},                            // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " offset " << c.offset);
        // Aligned to 4 bytes only, as the callers' buffers are.
        std::vector<uint8_t> store(c.count + 8, 0xEE);
        uint8_t* buf = store.data() + 4;
        ASSERT_EQ(read_device_file(path, buf, c.count, c.offset), c.expected);
        EXPECT_TRUE(std::equal(buf, buf + c.expected, whole.begin() + c.offset));
        EXPECT_TRUE(
            std::all_of(buf + c.expected, store.data() + store.size(), [](uint8_t b) { return b == 0xEE; }));
    }
}

TEST_F(DeviceLinkTest, AStatusFileThatIsNotThereReadsNothing)
{
    std::vector<uint8_t> buf(1024, 0xEE);
    const std::string path =
        host::volume_path(drive_layout().with_role("no-status-file").root(), status_file_name);
    EXPECT_EQ(read_device_file(path, buf.data(), 1024, 0x8000), 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(1024, 0xEE));
}

TEST_F(DeviceLinkTest, TheCommandFileHoldsExactlyTheLastBatch)
{
    const TestDrive& adapter = drive_layout().with_role("adapter");
    device_root = adapter.root();
    const std::string cmd = host::volume_path(device_root, command_file_name);
    const std::vector<std::string> before = files_on(adapter);

    std::vector<uint8_t> three = test_bytes(3 * 512, 1);
    ASSERT_TRUE(send_command_blocks(three.data(), static_cast<int>(three.size())));
    EXPECT_EQ(file_bytes(cmd), three);
    EXPECT_EQ(three[512], 'Z');

    std::vector<uint8_t> one(512, 0);
    ASSERT_TRUE(send_command_blocks(one.data(), 512));
    EXPECT_EQ(file_bytes(cmd), one);
    EXPECT_EQ(one[0], 'Z');

    ASSERT_TRUE(send_command_blocks(one.data(), 0));
    EXPECT_TRUE(file_bytes(cmd).empty());

    // Nothing else appeared beside it.
    std::vector<std::string> after = files_on(adapter);
    after.erase(std::remove(after.begin(), after.end(), command_file_name), after.end());
    EXPECT_EQ(after, before);
    std::filesystem::remove(cmd);
}

TEST_F(DeviceLinkTest, AnOutputFileIsReplacedWholeOnSuccess)
{
    const TestDrive& scratch = drive_layout().with_role("scratch");
    const std::string path = scratch.root() + "\\dump.ngc";
    ASSERT_TRUE(write_file(path, test_bytes(2 << 20, 7)));

    const std::vector<uint8_t> image = test_bytes(1 << 20, 3);
    EXPECT_TRUE(write_output(path, image));
    EXPECT_EQ(file_bytes(path), image);
    EXPECT_EQ(files_on(scratch), std::vector<std::string>{"dump.ngc"});

    // Read back the way the Flash job reads an image: a 4 MiB request.
    std::vector<uint8_t> back(4 << 20);
    ASSERT_EQ(read_device_file(path, back.data(), 4 << 20, 0), 1 << 20);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));

    // A 1000-byte file ends inside the first step.
    ASSERT_TRUE(write_output(path, std::vector<uint8_t>(image.begin(), image.begin() + 1000)));
    EXPECT_EQ(read_device_file(path, back.data(), 4 << 20, 0), 1000);
}

TEST_F(DeviceLinkTest, AFailedOutputFileLeavesWhatWasThere)
{
    const TestDrive& scratch = drive_layout().with_role("scratch");
    const std::vector<uint8_t> image = test_bytes(4096, 5);

    // The name is taken by a folder: nothing may replace it.
    const std::string folder = scratch.root() + "\\taken.ngp";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_FALSE(write_output(folder, image));
    EXPECT_TRUE(file_exists(folder));
    EXPECT_EQ(files_on(scratch), std::vector<std::string>{"taken.ngp"});
    std::filesystem::remove(folder);

    // The folder does not exist: nothing is created.
    EXPECT_FALSE(write_output(scratch.root() + "\\no-such-folder\\x.ngp", image));
    EXPECT_TRUE(files_on(scratch).empty());
}

}  // namespace
