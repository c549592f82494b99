#include "sim_cart.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "flash/chip_id.h"

#include <cstring>
#include <vector>

namespace {

class ChipId : public SimCart {};

// Bytes a cartridge header might start with, so read mode is told apart
// from the chip's answer.
std::vector<uint8_t> header_bytes()
{
    std::vector<uint8_t> h(1024);
    const char text[] = " LICENSED BY SNK";
    std::memcpy(h.data(), text, sizeof text - 1);
    for (size_t i = 16; i < h.size(); ++i)
        h[i] = uint8_t(i * 7);
    return h;
}

void leave_earlier_answer_in_scratch()
{
    const uint8_t earlier[4] = {0x98, 0x2F, 0x00, 0x85};
    std::memcpy(scratch_buffer, earlier, sizeof earlier);
}

TEST_F(ChipId, AcceptsTheSupportedChipUnlessTypeIs0x81)
{
    struct {
        const char* what;
        sim::CartConfig cart;
        bool accepted;
    } cases[] = {
        {"type 0x85", sim::flash_cart(0x85), true},
        {"type 0x83", sim::flash_cart(0x83), true},
        {"type 0x81", sim::flash_cart(0x81), false},
        {"type 0x80", sim::flash_cart(0x80), true},
        {"type 0x00", sim::flash_cart(0x00), true},
        {"type 0xFF", sim::flash_cart(0xFF), true},
        {"retail 0x98 0xAB", sim::retail_cart(0x80000, 0x98, 0xAB), false},
        {"retail 0xEC 0x2F", sim::retail_cart(0x200000, 0xEC, 0x2F), false},
    };
    sim::CartConfig other_device = sim::flash_cart();
    other_device.device = 0x2C;
    sim::CartConfig other_maker = sim::flash_cart();
    other_maker.manufacturer = 0xEC;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        insert(c.cart);
        EXPECT_EQ(flash_id_probe(), c.accepted);
    }
    for (const sim::CartConfig& cart : {other_device, other_maker}) {
        insert(cart);
        EXPECT_FALSE(flash_id_probe());
    }
}

TEST_F(ChipId, CommandStreamIsResetAndAutoselectWritesThenThreeSingleResets)
{
    insert(sim::flash_cart());
    EXPECT_TRUE(flash_id_probe());
    std::vector<BusCycle> expected = {
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),  // one write, then the read-mode window
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0x90),  // one write
        W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),  // three writes
    };
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 5);
    EXPECT_GT(adapter().counters().window_reads, 0);
}

TEST_F(ChipId, LeavesTheChipInReadMode)
{
    for (uint8_t type : {uint8_t(0x85), uint8_t(0x81)}) {  // accepted and refused alike
        insert(sim::flash_cart(type));
        std::vector<uint8_t> header = header_bytes();
        adapter().load_memory(header.data(), header.size());
        flash_id_probe();

        static uint8_t window[1024];
        ASSERT_EQ(read_cart_window(window, 1024, 0), 1024);
        EXPECT_EQ(std::memcmp(window, header.data(), header.size()), 0);
    }
}

TEST_F(ChipId, NothingReadIsNeverTakenForAnEarlierAnswer)
{
    insert(sim::flash_cart());
    EXPECT_TRUE(flash_id_probe());  // scratch_buffer now holds 0x98 0x2F

    sim::CartConfig none;
    none.kind = sim::CartKind::none;
    insert(none);
    EXPECT_FALSE(flash_id_probe());

    insert(sim::flash_cart());
    leave_earlier_answer_in_scratch();
    adapter().faults.short_read_at = 0;  // the window delivers nothing
    EXPECT_FALSE(flash_id_probe());
    // The reset still follows the failed read.
    std::vector<BusCycle> cycles = bus_cycles();
    ASSERT_GE(cycles.size(), 3u);
    std::vector<BusCycle> tail(cycles.end() - 3, cycles.end());
    EXPECT_EQ(tail, (std::vector<BusCycle>{W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)}));
}

TEST_F(ChipId, IdentificationOfTheSecondChip)
{
    insert(sim::flash_cart(0x83));
    static uint8_t read_mode[1024];
    static uint8_t id[1024];
    const IdAttempt a = attempt_identification(0x200000, read_mode, id);
    EXPECT_TRUE(a.sent);
    EXPECT_EQ(a.read_mode_count, 1024);
    EXPECT_EQ(a.id_count, 1024);
    EXPECT_TRUE(a.answered);
    EXPECT_EQ(id[0], 0x98);
    EXPECT_EQ(id[1], 0x2F);
    EXPECT_EQ(id[3], 0x83);
    std::vector<BusCycle> expected = {
        W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0xF0), W(0x205555, 0xAA), W(0x202AAA, 0x55),
        W(0x205555, 0x90), W(0x205555, 0xAA), W(0x202AAA, 0x55), W(0x205555, 0xF0),
    };
    EXPECT_EQ(bus_cycles(), expected);
    EXPECT_EQ(command_writes(), 5);
}

TEST_F(ChipId, NoIdentificationWhenAutoselectDidNotArrive)
{
    static uint8_t read_mode[1024];
    static uint8_t id[1024];
    const std::vector<BusCycle> resets = {W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),
                                          W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)};
    // The autoselect write (the second) fails: nothing is read as the answer.
    insert(sim::flash_cart());
    adapter().faults.fail_command_write_at = 1;
    IdAttempt a = attempt_identification(0, read_mode, id);
    EXPECT_FALSE(a.sent);
    EXPECT_EQ(a.id_count, 0);
    EXPECT_FALSE(a.answered);
    // The single resets are sent all the same.
    EXPECT_EQ(bus_cycles(), resets);

    // The batch is lost on the way: the window shows the data again.
    insert(sim::flash_cart());
    adapter().faults.lose_batch_at = 1;
    a = attempt_identification(0, read_mode, id);
    EXPECT_TRUE(a.sent);
    EXPECT_EQ(a.id_count, 1024);
    EXPECT_FALSE(a.answered);
}

TEST_F(ChipId, AnAnswerHasItsShapeAndDiffersFromReadMode)
{
    std::vector<uint8_t> answer(1024), data = header_bytes();
    for (size_t i = 0; i < answer.size(); ++i)
        answer[i] = std::vector<uint8_t>{0x98, 0x2F, 0x00, 0x85}[i % 4];
    std::vector<uint8_t> erased(1024, 0xFF);
    std::vector<uint8_t> broken = answer;
    broken[40] = 0x12;
    std::vector<uint8_t> late = answer;  // past the judged span: not looked at
    late[id_answer_span] = 0x12;

    EXPECT_TRUE(is_chip_answer(answer.data(), data.data()));
    EXPECT_TRUE(is_chip_answer(answer.data(), erased.data()));
    EXPECT_TRUE(is_chip_answer(late.data(), data.data()));
    EXPECT_FALSE(is_chip_answer(data.data(), data.data()));      // the command was lost
    EXPECT_FALSE(is_chip_answer(answer.data(), answer.data()));  // data that looks like an answer
    EXPECT_FALSE(is_chip_answer(erased.data(), erased.data()));
    EXPECT_FALSE(is_chip_answer(broken.data(), data.data()));  // not the answer's shape
}

}  // namespace

namespace {

// Cartridge data that happens to look like the chip's answer is not taken
// for it when the autoselect command never reached the adapter.
TEST_F(ChipId, ProbeRefusesWhenAutoselectDidNotArrive)
{
    insert(sim::flash_cart());
    const uint8_t look_alike[4] = {0x98, 0x2F, 0x00, 0x85};
    adapter().load_memory(look_alike, sizeof look_alike);
    adapter().faults.fail_command_write_at = 1;
    EXPECT_FALSE(flash_id_probe());
    EXPECT_EQ(bus_cycles(), (std::vector<BusCycle>{W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0),
                                                   W(0x5555, 0xAA), W(0x2AAA, 0x55), W(0x5555, 0xF0)}));
}

// The same when the batch arrives but is lost: the window then shows data
// that has the answer's shape, and it is still no answer.
TEST_F(ChipId, ProbeRefusesWhenAutoselectWasLost)
{
    insert(sim::flash_cart());
    std::vector<uint8_t> look_alike(1024);
    for (size_t i = 0; i < look_alike.size(); ++i)
        look_alike[i] = std::vector<uint8_t>{0x98, 0x2F, 0x00, 0x85}[i % 4];
    adapter().load_memory(look_alike.data(), look_alike.size());
    adapter().faults.lose_command_byte = 0x90;
    adapter().faults.lose_batch_at = 0;
    EXPECT_FALSE(flash_id_probe());
}

}  // namespace
