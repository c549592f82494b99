// The virtual cartridge file and the built-in demo cartridge.
#include "sim_drive.h"

#include "cart/cart_header.h"
#include "device/bus.h"
#include "sim/cart_file.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// The superuser writes read-only files all the same: while this lives, the
// calling thread cannot (its power to override file permissions is set
// aside, and given back after).
class PermissionsBind {
public:
    // When either call fails, changed_ stays false, the thread keeps its powers and the destructor
    // has nothing to undo.
    PermissionsBind()
    {
#ifndef _WIN32
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Version 3 of the interface uses two data structures, and CAP_DAC_OVERRIDE lies in the
        // first. It is cleared from the effective set alone: staying in the permitted set is what
        // lets the destructor raise it again.
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        changed_ = syscall(SYS_capset, &header_, less) == 0;
#endif
    }
    ~PermissionsBind()
    {
#ifndef _WIN32
        if (changed_)
            syscall(SYS_capset, &header_, saved_);
#endif
    }

private:
#ifndef _WIN32
    // Process id 0 means the calling thread.
    __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
#endif
};

}  // namespace

class SimCartFile : public SimTest {
protected:
    void SetUp() override { insert(); }
    // Reads the file from disk, not the adapter's memory, so the tests see what was really saved.
    std::vector<uint8_t> file_bytes()
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(read_file(cart, &bytes));
        return bytes;
    }
    // Must stand before cart, whose initializer uses it: members are initialized in the order of
    // declaration.
    TempDir dir;
    std::string cart = dir.file("cart.bin");
};

TEST_F(SimCartFile, MissingFileIsCreatedErased)
{
    adapter().load_memory(std::vector<uint8_t>(16, 0x00).data(), 16);
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    EXPECT_EQ(file_bytes(), with_cart_marker(std::vector<uint8_t>(0x400000, 0xFF)));
    EXPECT_TRUE(adapter().cart_file_use().written);
    EXPECT_EQ(adapter().memory()[0], 0xFF);
    // Made whole under a temporary name first: none is left behind.
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"cart.bin"});
}

// A name that is there but no file to keep a cartridge in is never taken as
// missing: the attach fails with the reason and nothing is created or changed.
TEST_F(SimCartFile, ANameThatIsNoFileIsRefusedWithItsReason)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::create_directory(cart));
    ASSERT_TRUE(write_file(dir.file("cart.bin/inside"), {1, 2, 3}));
    std::string error;
    EXPECT_FALSE(adapter().attach_cart_file(cart, &error));
    // rfind() with position 0 is a test for the beginning. The next check asks for some text after
    // the colon, which is the reason.
    EXPECT_EQ(error.rfind("Can not open the cartridge file " + cart + ": ", 0), 0u) << error;
    EXPECT_GT(error.size(), ("Can not open the cartridge file " + cart + ": ").size());
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"cart.bin"});
    EXPECT_EQ(list_dir(cart), std::vector<std::string>{"inside"});
}

TEST_F(SimCartFile, ShortFileIsLoadedAndGrowsWithoutGaps)
{
    std::vector<uint8_t> start(1000);
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = uint8_t(i);
    ASSERT_TRUE(write_cart_file(cart, start));
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    EXPECT_EQ(adapter().memory_copy(0, 1000), start);
    EXPECT_EQ(adapter().memory()[1000], 0xFF);

    const uint8_t data[4] = {0x12, 0x34, 0x56, 0x78};
    ASSERT_TRUE(cmd_write_data(0x300000, data, 4));
    const std::vector<uint8_t> f = file_bytes();
    const size_t marker = sim::cart_file_marker().size();
    ASSERT_GE(f.size(), 0x300004u + marker);
    // Still the simulator's: the marker follows the cartridge bytes.
    EXPECT_EQ(std::string(f.end() - long(marker), f.end()), sim::cart_file_marker());
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 1000), start);
    for (size_t i = 1000; i < 0x300000; ++i)
        ASSERT_EQ(f[i], 0xFF) << i;
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 0x300000, f.begin() + 0x300004),
              std::vector<uint8_t>(data, data + 4));
}

TEST_F(SimCartFile, OnlyChangedRangesAreWrittenBack)
{
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    {
        // A mark the simulator does not know about, far from what changes.
        std::fstream f(cart, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0x350000);
        f.put(char(0x11));
    }
    const uint8_t data = 0x42;
    ASSERT_TRUE(cmd_write_data(0x100, &data, 1));
    const std::vector<uint8_t> f = file_bytes();
    EXPECT_EQ(f[0x100], 0x42);
    // Writing back the whole image would have put 0xFF here.
    EXPECT_EQ(f[0x350000], 0x11);
}

TEST_F(SimCartFile, EraseIsSavedAndTheFileSurvivesTheAdapter)
{
    std::vector<uint8_t> full(0x400000, 0x00);
    ASSERT_TRUE(write_cart_file(cart, full));
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    cycles({{0x205555, 0xAA},
            {0x202AAA, 0x55},
            {0x205555, 0x80},
            {0x205555, 0xAA},
            {0x202AAA, 0x55},
            {0x3FC000, 0x30}});
    for (int i = 0; i < 50 && cmd_read_byte(0x200000) != cmd_read_byte(0x200000); ++i) {
    }
    const std::vector<uint8_t> f = file_bytes();
    EXPECT_EQ(f[0x3FBFFF], 0x00);
    EXPECT_EQ(f[0x3FC000], 0xFF);
    EXPECT_EQ(f[0x3FFFFF], 0xFF);

    sim::Adapter again;
    ASSERT_TRUE(again.attach_cart_file(cart, &error)) << error;
    EXPECT_EQ(again.memory()[0x3FC000], 0xFF);
    EXPECT_EQ(again.memory()[0], 0x00);
}

// A file of the simulator's that the system will not let it write holds the
// cartridge, which then keeps what it is given in memory, also past a claim.
TEST_F(SimCartFile, ReadOnlyFileIsReadAndChangesStayInMemory)
{
    namespace fs = std::filesystem;
    const std::vector<uint8_t> kept = with_cart_marker(std::vector<uint8_t>(0x400000, 0xFF));
    ASSERT_TRUE(write_file(cart, kept));
    fs::permissions(cart, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string error;
    bool attached;
    {
        PermissionsBind bind;
        if (std::ofstream(cart, std::ios::binary | std::ios::app).is_open()) {
            fs::permissions(cart, fs::perms::owner_all);
            GTEST_SKIP() << "read-only files can be written here (the superuser under wine)";
        }
        attached = adapter().attach_cart_file(cart, &error);
    }
    ASSERT_TRUE(attached) << error;
    const sim::Adapter::CartFileUse use = adapter().cart_file_use();
    EXPECT_FALSE(use.written);
    EXPECT_TRUE(use.made_by_simulator);
    EXPECT_FALSE(use.reason.empty());

    const uint8_t data = 0x42;
    EXPECT_TRUE(cmd_write_data(0x100, &data, 1));
    ASSERT_TRUE(host().claim_adapter(adapter().root()).held);
    EXPECT_EQ(window(0, 512)[0x100], 0x42);
    EXPECT_EQ(file_bytes(), kept);
    EXPECT_TRUE(adapter().cart_file_error().empty());
    fs::permissions(cart, fs::perms::owner_all);
}

// Whatever the simulator did not make is never written, whatever is done to
// the cartridge: it is loaded as the cartridge's memory, what the cartridge
// is given stays in memory, and the file keeps every byte.
TEST_F(SimCartFile, AFileTheSimulatorDidNotMakeIsNeverWritten)
{
    std::vector<uint8_t> rom = noise_bytes(0x400000, 7);
    std::vector<uint8_t> almost = with_cart_marker(std::vector<uint8_t>(4096, 0x00));
    almost.back() ^= 0x01;
    const std::string marker = sim::cart_file_marker();
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"notes", {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'}},
        {"empty", {}},
        {"a ROM image of the cartridge's size", rom},
        {"a marker one bit off", almost},
        {"something after the marker",
         [&] {
             std::vector<uint8_t> v = with_cart_marker(std::vector<uint8_t>(64, 0x11));
             v.push_back(0);
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        insert();
        ASSERT_TRUE(write_file(cart, c.bytes));
        std::string error;
        ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
        const sim::Adapter::CartFileUse use = adapter().cart_file_use();
        EXPECT_FALSE(use.written);
        EXPECT_FALSE(use.made_by_simulator);
        const size_t n = std::min<size_t>(c.bytes.size(), 512);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.begin() + long(n), window(0, 512).begin()));

        // An erase of the first sector and a byte programmed in it.
        cycles({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0, 0x30}});
        for (int i = 0; i < 50 && cmd_read_byte(0) != cmd_read_byte(0); ++i) {
        }
        const uint8_t data = 0x42;
        EXPECT_TRUE(cmd_write_data(0x100, &data, 1));
        ASSERT_TRUE(host().claim_adapter(adapter().root()).held);
        const std::vector<uint8_t> now = window(0, 512);
        EXPECT_EQ(now[0], 0xFF);
        EXPECT_EQ(now[0x100], 0x42);
        EXPECT_EQ(file_bytes(), c.bytes);
        EXPECT_TRUE(adapter().cart_file_error().empty());
    }
}

// Another program may change the cartridge by putting another file in its
// place: until the cartridge was given anything, a claim loads what is
// there now, and a file not of the simulator's that took the name of one
// that was is only read from then on.
TEST_F(SimCartFile, AFileThatTakesTheNameIsLoadedAndKeptAsItIs)
{
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    const std::vector<uint8_t> other = noise_bytes(2048, 3);
    ASSERT_TRUE(write_file(cart, other));
    ASSERT_TRUE(host().claim_adapter(adapter().root()).held);
    EXPECT_EQ(window(0, 2048), other);
    EXPECT_FALSE(adapter().cart_file_use().written);

    const uint8_t data = 0x00;
    EXPECT_TRUE(cmd_write_data(0x10, &data, 1));
    EXPECT_EQ(window(0, 512)[0x10], 0x00);
    EXPECT_EQ(file_bytes(), other);
}

TEST_F(SimCartFile, AClaimLoadsWhatTheFileHoldsNow)
{
    std::string error;
    ASSERT_TRUE(adapter().attach_cart_file(cart, &error)) << error;
    {
        // As another process using the same cartridge would leave it.
        std::fstream f(cart, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0x200);
        f.put(char(0x11));
    }
    // The adapter keeps its own copy: the outside change shows only after the claim has read the
    // file again.
    EXPECT_EQ(adapter().memory()[0x200], 0xFF);
    const host::ClaimResult claim = host().claim_adapter(adapter().root());
    ASSERT_TRUE(claim.held);
    EXPECT_EQ(adapter().memory()[0x200], 0x11);
    EXPECT_EQ(window(0, 1024)[0x200], 0x11);
}

TEST_F(SimCartFile, NoCartridgeNoFile)
{
    insert(sim::no_cart());
    std::string error;
    // Without a cartridge there is nothing to keep, so no file may appear even though the name is
    // free.
    EXPECT_FALSE(adapter().attach_cart_file(cart, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(file_exists(cart));
}

TEST(SimDemoCart, HoldsAValidHeaderThatNoGameRowNames)
{
    const std::vector<uint8_t> image = sim::demo_cart_image();
    ASSERT_GE(image.size(), 1024u);
    EXPECT_LE(image.size(), 0x400000u);
    CartInfo info;
    // The parse succeeds on the header alone, while found stays 0 since no table row matches; the
    // two are separate answers.
    ASSERT_TRUE(parse_cart_header(image.data(), info));
    EXPECT_EQ(info.found, 0);
    EXPECT_EQ(info.system_code, 0x10);
    EXPECT_EQ(info.header_title, "KESTREL DEMO");
}
