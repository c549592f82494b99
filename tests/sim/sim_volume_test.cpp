// The adapter's volume and its three files, seen through the host layer.
#include "sim_drive.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "host/files.h"
#include "host/host.h"
#include "support/test_files.h"

#include <cstring>

// Each test starts with a default cartridge and counters at zero, so the counts below can be
// compared as exact numbers.
class SimVolume : public SimTest {
protected:
    void SetUp() override { insert(); }
};

TEST_F(SimVolume, ListedAndFoundWithItsIdentification)
{
    const std::vector<host::Volume> v = host::current().removable_volumes();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].label.substr(0, 3), "NGP");
    EXPECT_EQ(v[0].root, adapter().root());
    // device_info was filled by the find_device call inside insert().
    EXPECT_STREQ(device_info, adapter().id_text.c_str());

    // Filled with 0xEE so that the zeros expected after the text must have come from the adapter
    // and not from the buffer.
    std::vector<uint8_t> id(1024, 0xEE);
    ASSERT_EQ(read_device_file(path("X-BRIDGE.DMP"), id.data(), 1024, 0x8000), 1024);
    EXPECT_EQ(0, std::memcmp(id.data(), adapter().id_text.data(), adapter().id_text.size()));
    for (size_t i = adapter().id_text.size(); i < 1024; ++i)
        ASSERT_EQ(id[i], 0) << i;
}

TEST_F(SimVolume, ReadsMustBeAlignedTo512)
{
    struct Case {
        uint64_t offset;
        size_t length;
        size_t delivered;
    };
    // Offset and length both have to be multiples of 512. A length of 1000 is not rounded down to
    // 512 but delivers nothing, and the open succeeds even at offset 100; it is the read that
    // comes back empty.
    const Case cases[] = {{0, 512, 512}, {512, 1024, 1024}, {100, 512, 0}, {0, 100, 0}, {0, 1000, 0}};
    std::vector<uint8_t> buf(2048);
    for (const Case& c : cases) {
        for (const char* name : {"DUMP.ROM", "X-BRIDGE.DMP"}) {
            std::unique_ptr<host::File> f = host::current().open_uncached(path(name), c.offset, nullptr);
            ASSERT_TRUE(f) << name;
            EXPECT_EQ(f->read(buf.data(), c.length), c.delivered)
                << name << " " << c.offset << " " << c.length;
        }
    }
}

TEST_F(SimVolume, ReadsPastTheEndDeliverWhatIsLeft)
{
    std::vector<uint8_t> buf(4096);
    // 0x3FFC00 + 1024 = 0x400000, the end of the window, so 1024 of the 4096 bytes are left; a
    // read starting at the end itself gets 0.
    EXPECT_EQ(read_cart_window(buf.data(), 4096, 0x3FFC00), 1024);
    EXPECT_EQ(read_cart_window(buf.data(), 4096, 0x400000), 0);
    // This file ends at 0x8400, 1024 bytes after the offset.
    EXPECT_EQ(read_device_file(path("X-BRIDGE.DMP"), buf.data(), 4096, 0x8000), 1024);
}

TEST_F(SimVolume, NoCartridgeMeansNoWindowFile)
{
    insert(sim::no_cart());
    EXPECT_FALSE(host::current().open_uncached(path("DUMP.ROM"), 0, nullptr));
    std::vector<uint8_t> buf(1024);
    EXPECT_EQ(read_cart_window(buf.data(), 1024, 0), 0);
    // The adapter itself still answers.
    EXPECT_EQ(status(1024).size(), 1024u);
    uint8_t key[2048];
    EXPECT_EQ(cmd_fetch_key_block(key), 2048);
}

TEST_F(SimVolume, OnlyCmdCmdWrittenInPlaceIsACommand)
{
    // A well-formed, sealed block, so the refusals below are due to the file name and not to the
    // content.
    std::vector<uint8_t> batch = raw_block(0x08, 0x02, 0x5555, 0xAA);
    seal(batch);
    host::Host& h = host::current();
    for (const char* name : {"DUMP.ROM", "X-BRIDGE.DMP", "CMD.TMP", "OTHER.BIN"})
        EXPECT_EQ(h.write_in_place(path(name), batch.data(), batch.size(), nullptr), -1) << name;
    // An output file cannot be put on the volume either, and says why.
    std::string reason;
    EXPECT_FALSE(h.create_output(path("IMAGE.NGP"), false, "", &reason));
    EXPECT_EQ(reason, host::reason_adapter_volume);
    // Cleared so that the next check cannot pass on the text left by the previous call.
    reason.clear();
    EXPECT_FALSE(h.create_output(adapter().root(), true, "", &reason));
    EXPECT_EQ(reason, host::reason_adapter_volume);
    EXPECT_EQ(read_device_file(path("IMAGE.NGP"), batch.data(), 512, 0, &reason), 0);
    EXPECT_EQ(reason, host::reason_no_adapter_file);
    // Checked before the accepted write: none of the refused calls got a block through to the
    // adapter.
    EXPECT_EQ(adapter().counters().blocks_received, 0);

    // The name matches whatever its case, and this time the same batch is taken as one 512-byte
    // block.
    EXPECT_EQ(h.write_in_place(path("cmd.cmd"), batch.data(), batch.size(), nullptr), 512);
    EXPECT_EQ(adapter().counters().blocks_received, 1);
}

TEST_F(SimVolume, OtherPathsAreTheBaseHostsFiles)
{
    TempDir dir;
    const std::vector<uint8_t> bytes(1024, 0x5A);
    const std::string file = dir.file("image.ngp");
    EXPECT_EQ(host::current().write_in_place(file, bytes.data(), bytes.size(), nullptr), 1024);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(file, &back));
    EXPECT_EQ(back, bytes);
    // A path outside the volume goes to the real file system and costs the adapter no operation.
    EXPECT_EQ(adapter().counters().operations, 0);
}

TEST_F(SimVolume, PathKindsOfTheVolumeAndOfOtherPaths)
{
    TempDir dir;
    const std::string root = adapter().root();
    // The volume's own files are reported as other, while a name it does not hold is missing, just
    // as for a real folder.
    const struct {
        std::string path;
        host::PathKind kind;
    } cases[] = {
        {root, host::PathKind::folder},
        {host::volume_path(root, "CMD.CMD"), host::PathKind::other},
        {host::volume_path(root, "X-BRIDGE.DMP"), host::PathKind::other},
        {host::volume_path(root, "DUMP.ROM"), host::PathKind::other},
        {host::volume_path(root, "dump.rom"), host::PathKind::other},  // the volume ignores case
        {host::volume_path(root, "game.ngp"), host::PathKind::missing},
        {dir.path(), host::PathKind::folder},
        {dir.file("missing.ngp"), host::PathKind::missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::current().path_kind(c.path), c.kind) << c.path;
    // Asking for a path's kind must not count as adapter traffic, or it would disturb tests and
    // faults that count operations.
    EXPECT_EQ(adapter().counters().operations, 0);
}

TEST_F(SimVolume, MoreVolumesInTheirOrder)
{
    // A stick labelled like the adapter but without its files comes first,
    // then a second adapter; the first real adapter wins.
    TempDir stick;
    // Position 0 puts the stick ahead of the adapter already there. The second adapter goes to the
    // end, giving stick, first adapter, second adapter.
    host().add_volume(host::Volume{stick.path(), "NGP"}, 0);
    sim::Adapter second;
    second.set_root("/kestrel-sim/NGP2");
    second.id_text = "NGP-X SECOND";
    host().add_adapter(second);

    const std::vector<host::Volume> v = host::current().removable_volumes();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].root, stick.path());
    EXPECT_EQ(v[2].root, "/kestrel-sim/NGP2");
    ASSERT_TRUE(find_device("NGP"));
    // The stick's label fits, yet discovery passes over it, so a matching label alone is not
    // enough.
    EXPECT_EQ(device_root, adapter().root());

    // With the first adapter out, the same search passes the stick again and ends at the second
    // adapter.
    adapter().set_present(false);
    ASSERT_TRUE(find_device("NGP"));
    EXPECT_STREQ(device_info, "NGP-X SECOND");
}

// What the benchmarks price as real hardware would spend it: bytes moved,
// bytes programmed, and each batch that starts an erase, once however many
// sectors it starts.
TEST_F(SimVolume, CountsWhatARealAdapterSpendsTimeOn)
{
    const uint8_t data[600] = {};
    ASSERT_TRUE(cmd_write_data(0x1000, data, sizeof data));  // two blocks
    // A snapshot to measure from. bytes_programmed counts the 600 data bytes, while bytes_written
    // counts whole blocks, 2 * 512 = 1024, framing included.
    const sim::Counters programmed = adapter().counters();
    EXPECT_EQ(programmed.bytes_programmed, 600);
    EXPECT_EQ(programmed.bytes_written, 1024);
    EXPECT_EQ(programmed.erase_batches, 0);

    (void)window(0, 4096);
    EXPECT_EQ(adapter().counters().bytes_read - programmed.bytes_read, 4096);

    // One batch starting erases on both chips counts once; a batch that
    // starts none does not count.
    std::vector<uint8_t> both;
    // The base picks the chip: 0 for the first, 0x200000 for the second. Each gets the six-cycle
    // sector erase sequence, whose last cycle, 0x30, starts the erase.
    for (uint32_t base : {0u, 0x200000u})
        for (const Cycle& c : std::initializer_list<Cycle>{
                 {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x0, 0x30}})
            append(both, raw_block(0x08, 0x02, base + c.first, c.second));
    // Sealed once, after the last append, which frames every block of the batch in one pass.
    seal(both);
    // Two chips times six cycles make 12 blocks, sent in a single write so that they count as one
    // batch.
    ASSERT_EQ(send_raw(both), 12 * 512);
    EXPECT_TRUE(adapter().chip_erasing(0));
    EXPECT_TRUE(adapter().chip_erasing(1));
    // A batch with no erase in it, sent to show that the count stays at 1.
    cycles({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}});
    EXPECT_EQ(adapter().counters().erase_batches, 1);
}
