/*
 * Builds 512-byte command blocks by hand and gives the simulator tests short calls for reading and
 * writing through the host layer. A hand-made batch goes through raw_block, append, seal and
 * send_raw in that order, since the CRC has to be taken over finished blocks. The fixture's calls
 * rely on the adapter that insert() sets up, so insert() comes first.
 */
#include "sim_drive.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "host/host.h"
#include "sim/block_check.h"

std::vector<uint8_t> raw_block(uint8_t group, uint8_t opcode, uint32_t address, uint8_t byte)
{
    std::vector<uint8_t> b(512, 0);
    b[1] = group;
    b[2] = opcode;
    // Low byte first, bits above 24 dropped: 0x205555 is stored as 55 55 20.
    b[3] = uint8_t(address);
    b[4] = uint8_t(address >> 8);
    b[5] = uint8_t(address >> 16);
    b[6] = byte;
    return b;
}

void seal(std::vector<uint8_t>& batch)
{
    for (size_t at = 0; at + 512 <= batch.size(); at += 512) {
        batch[at] = 'Z';
        // Covers bytes 0 to 509, so the 'Z' must already be in place; stored high byte first,
        // unlike the address.
        const uint16_t crc = sim::xmodem_crc(batch.data() + at, 510);
        batch[at + 510] = uint8_t(crc >> 8);
        batch[at + 511] = uint8_t(crc);
    }
}

void append(std::vector<uint8_t>& batch, const std::vector<uint8_t>& block)
{
    batch.insert(batch.end(), block.begin(), block.end());
}

void SimTest::insert(const sim::CartConfig& cart)
{
    env_.reset();  // uninstalls its host before the next one is installed
    env_ = std::make_unique<SimEnv>(cart);
    ASSERT_TRUE(find_device("NGP"));
    // The chips as they are; SimWindow turns the adapter's stale read back on.
    env_->adapter.stale_second_chip_read = false;
    // Cleared only after find_device, so that discovery's own traffic stays out of a test's
    // counts.
    env_->adapter.clear_trace();
    env_->adapter.reset_counters();
}

std::string SimTest::path(const char* name) const
{
    return host::volume_path(env_->adapter.root(), name);
}

long long SimTest::send_raw(const std::vector<uint8_t>& batch)
{
    return host::current().write_in_place(path("CMD.CMD"), batch.data(), batch.size(), nullptr);
}

void SimTest::cycles(std::initializer_list<Cycle> list)
{
    std::vector<uint32_t> addresses;
    std::vector<uint8_t> bytes;
    for (const Cycle& c : list) {
        addresses.push_back(c.first);
        bytes.push_back(c.second);
    }
    ASSERT_TRUE(cmd_write_sequence(addresses.data(), bytes.data(), int(addresses.size())));
}

uint8_t SimTest::read_byte(uint32_t address)
{
    bool ok = false;
    const uint8_t b = cmd_read_byte(address, &ok);
    EXPECT_TRUE(ok);
    return b;
}

std::vector<uint8_t> SimTest::window(uint32_t offset, uint32_t count)
{
    std::vector<uint8_t> buf(count, 0xEE);
    const int n = read_cart_window(buf.data(), count, offset);
    // Cut to what was delivered: a failed or empty read gives an empty vector, so callers check
    // size().
    buf.resize(n > 0 ? size_t(n) : 0);
    return buf;
}

std::vector<uint8_t> SimTest::status(uint32_t count)
{
    std::vector<uint8_t> buf(count, 0xEE);
    const int n = read_status_file(buf.data(), count);
    buf.resize(n > 0 ? size_t(n) : 0);
    return buf;
}
