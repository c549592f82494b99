// The sector events the jobs report, through the real device link on the
// simulated adapter, folded into the sector map: what each job leaves in
// it, including where it failed. Every event names one whole sector.
#include "engine/flash_job.h"
#include "engine/verify_job.h"
#include "front/sector_map_look.h"
#include "front/sector_map_model.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::JobOutcome;

// Feeds every event into the same map model a front end would draw from, and notes those that do
// not match one of its cells exactly. The tests then judge the final map, not the sequence of
// events.
class MapSink : public RecordingSink {
public:
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event) override
    {
        const int cell = map.cell_at(chip, start);
        // The test for a negative cell comes first, so the lookups after it never index with -1.
        // An event is in place only if both its start and its size are the cell's; a bad one is
        // noted in decimal, such as 0:65536+4096.
        if (cell < 0 || map.cells(chip)[static_cast<size_t>(cell)].start != start ||
            map.cells(chip)[static_cast<size_t>(cell)].size != size)
            misplaced.push_back(std::to_string(chip) + ":" + std::to_string(start) + "+" +
                                std::to_string(size));
        // Applied even when the event was misplaced, so the map reflects everything the job
        // reported.
        map.apply(chip, start, size, event);
    }
    engine::SectorMapModel map;
    std::vector<std::string> misplaced;
};

// The job writes to this sink and the test reads the map from it afterwards; a new Rig per case
// starts with an untouched map.
struct Rig {
    SimEnv env{quick_cart()};
    TempDir dir;
    MapSink sink;
    std::string rom = dir.file("game.ngp");
};

// An image of size bytes (never 0xFF) in the ROM file, the cartridge as before says.
std::vector<uint8_t> prepare(Rig& rig, size_t size, CartBefore before)
{
    // Returned so that a case can alter the bytes and write the file again, while the cartridge
    // keeps what it was loaded with here.
    const std::vector<uint8_t> bytes = test_bytes(size, 5, true);
    EXPECT_TRUE(write_file(rig.rom, bytes));
    load_before(rig.env.adapter, bytes, before);
    return bytes;
}

struct Case {
    const char* what;
    std::function<JobOutcome(Rig&)> run;
    JobOutcome outcome;
    // One symbol for each sector of the chip, in address order.
    std::string chip_0, chip_1;
};

// Pads head to the 35 sectors of a chip: row("pX", '.') is pX and 33 dots. head must not be longer
// than 35, or the unsigned subtraction wraps around.
std::string row(const std::string& head, char rest)
{
    return head + std::string(35 - head.size(), rest);
}

// The symbols as the cases use them: E erased and programmed, p programmed without an erase, R
// only read, = found equal, X failed, ? in the image but not reached, and a dot for a sector
// outside the image.
TEST(SectorEvents, EachJobLeavesWhatItDidToEachSector)
{
    const size_t mib2 = 0x200000;
    const std::vector<Case> cases = {
        {"the whole procedure: every covered sector erased and programmed",
         [](Rig& r) {
             // Three sectors of 64 KiB are 196608 bytes; the remaining 3392 reach into a fourth,
             // which is erased whole, hence EEEE.
             prepare(r, 200000, CartBefore::erased);
             return engine::flash_job({r.rom, true}, r.sink);
         },
         JobOutcome::succeeded, row("EEEE", '.'), row("", '.')},
        {"the whole procedure into both chips",
         [&](Rig& r) {
             prepare(r, mib2 + 0x10000, CartBefore::erased);
             return engine::flash_job({r.rom, true}, r.sink);
         },
         JobOutcome::succeeded, row("", 'E'), row("E", '.')},
        {"fast flash over another image in both chips: erased in pairs",
         [&](Rig& r) {
             prepare(r, mib2 + 0x10000, CartBefore::another_image);
             return engine::flash_job({r.rom, false}, r.sink);
         },
         JobOutcome::succeeded, row("", 'E'), row("E", '.')},
        {"fast flash of an image whose last sector is a boot sector",
         [&](Rig& r) {
             // This length touches 33 of the chip's 35 sectors, so the last two stay dots.
             prepare(r, 0x1F9000, CartBefore::erased);
             return engine::flash_job({r.rom, false}, r.sink);
         },
         JobOutcome::succeeded, row(std::string(33, 'p'), '.'), row("", '.')},
        {"a cell stuck at 1 in sector 1: written again, then failed",
         [](Rig& r) {
             std::vector<uint8_t> bytes = prepare(r, 0x20000, CartBefore::erased);
             // Bit 0 of this cell always reads as 1, so a wanted 0x00 comes back as 0x01 however
             // often it is written. The byte is set here because one with bit 0 already set would
             // hide the fault. Offset 0x10005 lies in sector 1, so sector 0 still ends as p.
             bytes[0x10005] = 0x00;
             EXPECT_TRUE(write_file(r.rom, bytes));
             r.env.adapter.faults.stuck_at = 0x10005;
             r.env.adapter.faults.stuck_mask = 0x01;
             r.env.adapter.faults.stuck_bits = 0x01;
             return engine::flash_job({r.rom, false}, r.sink);
         },
         JobOutcome::failed, row("pX", '.'), row("", '.')},
        {"an erase that never ends: its sector failed, the other still only read",
         [](Rig& r) {
             prepare(r, 0x20000, CartBefore::another_image);
             // The job has to give up on the first erase by itself. Sector 1 was read by the
             // comparison before that, hence R and not a dot.
             r.env.adapter.faults.erase_never_ends = true;
             return engine::flash_job({r.rom, false}, r.sink);
         },
         JobOutcome::failed, row("XR", '.'), row("", '.')},
        {"verify of a cartridge that holds the file",
         [](Rig& r) {
             prepare(r, 0x30000, CartBefore::the_image);
             return engine::verify_job({r.rom}, r.sink);
         },
         JobOutcome::succeeded, row("===", '.'), row("", '.')},
        {"verify stops at the first sector that differs",
         [](Rig& r) {
             std::vector<uint8_t> bytes = prepare(r, 0x30000, CartBefore::the_image);
             // Flipping a bit makes the byte differ whatever its value was. Only the file changes,
             // at the first byte of sector 1, so sector 0 matches and sector 2 is never compared.
             bytes[0x10000] ^= 0x01;
             EXPECT_TRUE(write_file(r.rom, bytes));
             return engine::verify_job({r.rom}, r.sink);
         },
         JobOutcome::failed, row("=X?", '.'), row("", '.')},
    };
    for (const Case& c : cases) {
        Rig rig;
        EXPECT_EQ(c.run(rig), c.outcome) << c.what;
        EXPECT_EQ(engine::chip_symbols(rig.sink.map, 0), c.chip_0) << c.what;
        EXPECT_EQ(engine::chip_symbols(rig.sink.map, 1), c.chip_1) << c.what;
        // front() on an empty vector would be undefined, but the message after a passing
        // EXPECT_TRUE is not evaluated, so it runs only when there is an entry.
        EXPECT_TRUE(rig.sink.misplaced.empty()) << c.what << ": " << rig.sink.misplaced.front();
    }
}

}  // namespace
