// The device link end to end against the simulated adapter, which checks
// every block's signature and CRC as the real one does.
#include "device/bus.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "support/sim_env.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SimLink, FindsTheAdapterAndItAcceptsEveryBlock)
{
    SimEnv env;
    // Only when a front end asks for it (the window's --verbose).
    testing::internal::CaptureStdout();
    ASSERT_TRUE(find_device("NGP"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The stream is a global that starts out unset, which is why the first scan printed nothing.
    // It is cleared again below so that later scans stay silent.
    firmware_line_stream = stdout;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(find_device("NGP"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FW:" + env.adapter.id_text + "\n");
    firmware_line_stream = nullptr;
    EXPECT_EQ(device_root, env.adapter.root());
    EXPECT_EQ(std::string(device_info), env.adapter.id_text);

    std::vector<uint8_t> data(65536);
    // Mixing in the high byte makes the 256-byte pages differ: offset 5 holds 5, but offset 0x105
    // holds 4. Data landing a page off would be noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i ^ (i >> 8));
    // The scans above are kept out of the counts, so what follows is the work of the one data
    // write.
    env.adapter.reset_counters();
    ASSERT_TRUE(cmd_write_data(0x10000, data.data(), 65536));
    sim::Counters c = env.adapter.counters();
    EXPECT_EQ(c.command_writes, 1);
    EXPECT_EQ(c.blocks_received, 131);
    EXPECT_EQ(c.blocks_refused, 0);

    std::vector<uint8_t> back(65536);
    // The window is read at the offset the data was written to, so this compares what the
    // simulated cartridge holds with what was sent.
    EXPECT_EQ(read_cart_window(back.data(), 65536, 0x10000), 65536);
    EXPECT_EQ(back, data);
    bool ok = false;
    EXPECT_EQ(cmd_read_byte(0x10005, &ok), data[5]);
    EXPECT_TRUE(ok);

    uint8_t key[2048] = {};
    EXPECT_EQ(cmd_fetch_key_block(key), 2048);
    // The fetch returns 2048 bytes, of which the first 8 are compared with the adapter's key.
    EXPECT_EQ(0, std::memcmp(key, env.adapter.key, 8));

    const uint32_t addresses[] = {0x5555, 0x2AAA, 0x5555};
    const uint8_t bytes[] = {0xAA, 0x55, 0xF0};
    ASSERT_TRUE(cmd_write_sequence(addresses, bytes, 3));
    ASSERT_TRUE(cmd_bus_op1());
    // The counters have run on since the reset, so this covers the reads and the key fetch as well
    // as the last two commands.
    EXPECT_EQ(env.adapter.counters().blocks_refused, 0);
}

TEST(SimLink, FailedCommandWriteIsReported)
{
    SimEnv env;
    ASSERT_TRUE(find_device("NGP"));
    sim::Faults f;
    f.fail_all_command_writes = true;
    // The fault is set after the scan, so device_root is known and the failures come from the
    // command write itself.
    env.adapter.set_faults(f);
    EXPECT_FALSE(cmd_write_byte(0x5555, 0xAA));
    bool ok = true;
    cmd_read_byte(0, &ok);
    EXPECT_FALSE(ok);
    uint8_t key[2048];
    EXPECT_EQ(cmd_fetch_key_block(key), 0);
}

TEST(SimLink, UnpluggedAdapterIsNotFound)
{
    SimEnv env;
    env.adapter.set_present(false);
    EXPECT_FALSE(find_device("NGP"));
}
