// Installing the host the device choices ask for.
#include "support/adapter_folder.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "device_choice/device_options.h"
#include "host/host.h"
#include "sim/sim_adapter.h"

#include <gtest/gtest.h>

namespace {

// Installs a host through apply_device_options, then checks it from the outside: the volumes it
// lists, whether find_device accepts one, and the bytes read_cart_window returns. The order
// matters, since both the search and the read go through the process-wide current host. That host
// outlives a test body, so the fixture resets it after each test.
class DeviceOptionsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test body early, so the next test does not start on this
    // one's host.
    void TearDown() override { host::set_current(nullptr); }
};

}  // namespace

TEST_F(DeviceOptionsTest, DeviceFolderIsTheOnlyVolumeAndStillIdentified)
{
    TempDir dir;
    ASSERT_TRUE(write_file(host::volume_path(dir.path(), status_file_name), status_file_bytes("NGP-X V1")));
    DeviceOptions o;
    // The slash at the end must not reach the volume root: the checks below expect dir.path()
    // without it.
    o.device_dir = dir.path() + "/";
    std::string error;
    ASSERT_TRUE(apply_device_options(o, &error)) << error;
    std::vector<host::Volume> volumes = host::current().removable_volumes();
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].root, dir.path());
    EXPECT_EQ(volumes[0].label, "NGP");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(find_device("NGP"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(device_root, dir.path());

    // A folder that is not the adapter is refused by its identification block.
    TempDir other;
    // This folder holds no status file, yet applying the options succeeds; the refusal comes only
    // from find_device.
    o.device_dir = other.path();
    ASSERT_TRUE(apply_device_options(o, &error));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(find_device("NGP"));
    testing::internal::GetCapturedStdout();

    // Options that choose no device bring the native host back, even after a folder was in use.
    ASSERT_TRUE(apply_device_options(DeviceOptions{}, &error));
    EXPECT_EQ(&host::current(), &host::native());
}

TEST_F(DeviceOptionsTest, SimulatedAdapterHoldsTheDemoCartridge)
{
    DeviceOptions o;
    o.simulate = true;
    std::string error;
    ASSERT_TRUE(apply_device_options(o, &error)) << error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(find_device("NGP"));
    testing::internal::GetCapturedStdout();
    std::vector<uint8_t> demo = sim::demo_cart_image();
    // Guards the comparison below, which takes 1024 bytes from demo.begin().
    ASSERT_GE(demo.size(), 1024u);
    std::vector<uint8_t> window(1024);
    ASSERT_EQ(read_cart_window(window.data(), 1024, 0), 1024);
    EXPECT_TRUE(std::equal(window.begin(), window.end(), demo.begin()));
}

TEST_F(DeviceOptionsTest, SimulatedAdapterOnACartridgeFile)
{
    TempDir dir;
    std::string cart = dir.file("cart.bin");
    std::vector<uint8_t> content(8192);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 3);
    ASSERT_TRUE(write_file(cart, content));
    DeviceOptions o;
    o.simulate = true;
    o.simulate_cart = cart;
    std::string error;
    ASSERT_TRUE(apply_device_options(o, &error)) << error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(find_device("NGP"));
    testing::internal::GetCapturedStdout();
    std::vector<uint8_t> window(4096);
    // The second half of the 8192-byte file: offset 4096 plus 4096 bytes ends exactly at its last
    // byte.
    ASSERT_EQ(read_cart_window(window.data(), 4096, 4096), 4096);
    EXPECT_TRUE(std::equal(window.begin(), window.end(), content.begin() + 4096));
}

TEST_F(DeviceOptionsTest, BothChoicesAtOnceAreRefused)
{
    DeviceOptions o;
    o.simulate = true;
    o.device_dir = "/mnt/NGP";
    std::string error;
    EXPECT_FALSE(apply_device_options(o, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(&host::current(), &host::native());
}
