// The phases each job reports through the real device link on the simulated
// adapter, in order, with their units and totals: the calls a front end
// shows its progress from. A finished phase has done all its units; a job
// that stops or fails leaves its phase unfinished.
#include "cart/crc32.h"
#include "cart/image_check.h"
#include "cart/sha1.h"
#include "engine/dump_job.h"
#include "engine/flash_job.h"
#include "engine/verify_job.h"
#include "support/cart_blocks.h"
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
using engine::Phase;
using engine::Unit;

// The game database knows this header checksum as a 32 KiB cartridge.
constexpr uint32_t known_header_crc = 0x9d8f5b73;
constexpr int32_t dump_size = 32768;

// Members are built in the order they are declared, so dir has to stay above rom, whose path comes
// from it.
struct Rig {
    SimEnv env{quick_cart()};
    TempDir dir;
    RecordingSink sink;
    std::string rom = dir.file("game.ngp");
};

// run gets its Rig as an argument, so the whole list can be built before there is any adapter, and
// each case then works on a fresh one.
struct Case {
    const char* what;
    std::function<JobOutcome(Rig&)> run;
    JobOutcome outcome;
    std::vector<RecordedPhase> phases;
};

// Erased flash reads as 0xFF, so an image free of that value leaves no byte that programming could
// skip as already right.
std::vector<uint8_t> image(size_t n)
{
    return test_bytes(n, 5, true);  // never 0xFF: every byte is programmed
}

// Dumps one fixed image. known decides only whether the job is given a table with that image's
// row, and so whether one reading is enough.
JobOutcome dump(Rig& rig, bool known)
{
    const std::vector<uint8_t> bytes =
        cart_image(header_block(0x0100, 0x10, "SYNTHETIC", 9), dump_size, known_header_crc, nullptr, 10);
    rig.env.adapter.load_memory(bytes.data(), bytes.size());
    // Static, so the address handed to the request outlives this call; every call fills the row
    // anew.
    static DumpRow row;
    row = {"ngpc",
           "synth",
           "Synthetic Test Image",
           static_cast<uint32_t>(dump_size),
           crc32_buffer(dump_size, bytes.data()),
           {}};
    // Comes after the assignment above, which clears the hash along with setting the other fields.
    EXPECT_TRUE(sha1_buffer(bytes.size(), bytes.data(), row.sha1));
    engine::DumpRequest request;
    request.path = rig.dir.file("out.ngp");
    // Otherwise the request keeps its default table, which does not vouch for this image, and the
    // job goes on to reading_again.
    if (known)
        request.known_dumps = {&row, 1};
    return engine::dump_job(request, rig.sink);
}

// The file and the cartridge's starting contents come from the same bytes, so before alone decides
// what a fast flash has to do: program only, erase first, or stop after comparing.
JobOutcome flash(Rig& rig, size_t size, bool full, CartBefore before = CartBefore::erased)
{
    const std::vector<uint8_t> bytes = image(size);
    EXPECT_TRUE(write_file(rig.rom, bytes));
    load_before(rig.env.adapter, bytes, before);
    return engine::flash_job({rig.rom, full}, rig.sink);
}

// With on_cart false the cartridge keeps the erased state the Rig gave it, so the comparison fails
// at once.
JobOutcome verify(Rig& rig, size_t size, bool on_cart)
{
    const std::vector<uint8_t> bytes = image(size);
    EXPECT_TRUE(write_file(rig.rom, bytes));
    if (on_cart)
        rig.env.adapter.load_memory(bytes.data(), bytes.size());
    return engine::verify_job({rig.rom}, rig.sink);
}

// The expected list is exact: a phase that is skipped, repeated or out of order fails the case.
// phase_done stands for a phase that reached its total, phase_ended for one that states its own
// count and whether it finished.
TEST(JobPhases, EachJobsPhasesInOrderWithTheirUnits)
{
    // The size of one chip, which has 35 sectors. An image of mib2 + 0x10000 covers those and one
    // more in the second chip, hence 36 sectors to erase. It must stay const with a constant
    // initializer: the lambdas below read it without capturing it.
    const long long mib2 = 0x200000;
    const std::vector<Case> cases = {
        {"dump of a known good dump: one read",
         [](Rig& r) { return dump(r, true); },
         JobOutcome::succeeded,
         {phase_done(Phase::reading, Unit::bytes, dump_size)}},
        {"dump of an image no known dump vouches for: read twice",
         [](Rig& r) { return dump(r, false); },
         JobOutcome::succeeded,
         {phase_done(Phase::reading, Unit::bytes, dump_size),
          phase_done(Phase::reading_again, Unit::bytes, dump_size)}},
        {"fast flash of an erased cartridge: programmed without an erase",
         [](Rig& r) { return flash(r, 0x20000, false); },
         JobOutcome::succeeded,
         {phase_done(Phase::comparing, Unit::bytes, 0x20000),
          phase_done(Phase::programming, Unit::bytes, 0x20000),
          phase_done(Phase::verifying, Unit::bytes, 0x20000)}},
        {"fast flash over another image",
         [](Rig& r) { return flash(r, 0x20000, false, CartBefore::another_image); },
         JobOutcome::succeeded,
         {phase_done(Phase::comparing, Unit::bytes, 0x20000), phase_done(Phase::erasing, Unit::sectors, 2),
          phase_done(Phase::programming, Unit::bytes, 0x20000),
          phase_done(Phase::verifying, Unit::bytes, 0x20000)}},
        {"fast flash into both chips: a pair erased at once counts two sectors",
         [](Rig& r) { return flash(r, mib2 + 0x10000, false, CartBefore::another_image); },
         JobOutcome::succeeded,
         {phase_done(Phase::comparing, Unit::bytes, mib2 + 0x10000),
          phase_done(Phase::erasing, Unit::sectors, 36),
          phase_done(Phase::programming, Unit::bytes, mib2 + 0x10000),
          phase_done(Phase::verifying, Unit::bytes, mib2 + 0x10000)}},
        {"fast flash of a cartridge that holds the image: compared only",
         [](Rig& r) { return flash(r, 0x20000, false, CartBefore::the_image); },
         JobOutcome::succeeded,
         {phase_done(Phase::comparing, Unit::bytes, 0x20000)}},
        {"full flash",
         [](Rig& r) { return flash(r, 0x20000, true); },
         JobOutcome::succeeded,
         {phase_done(Phase::erasing, Unit::sectors, 2), phase_done(Phase::programming, Unit::bytes, 0x20000),
          phase_done(Phase::verifying, Unit::bytes, 0x20000)}},
        {"full flash of both chips: 35 pair erases are 70 sectors",
         [](Rig& r) { return flash(r, mib2 + 1, true); },
         JobOutcome::succeeded,
         {phase_done(Phase::erasing, Unit::sectors, 70),
          phase_done(Phase::programming, Unit::bytes, mib2 + 1),
          phase_done(Phase::verifying, Unit::bytes, mib2 + 1)}},
        {"full flash stopped after its first 64 KiB: programming left unfinished",
         [](Rig& r) {
             // Set before the flash starts and called from inside it, so the captured reference to
             // the Rig is still valid.
             r.sink.on_progress = [&r](int value, int maximum) {
                 // Both numbers are tested because other phases report through the same callback:
                 // the erase counts to 4 sectors, while 0x30000 is the byte total. Stop at 0x10000
                 // leaves programming at one third, and verifying never begins.
                 if (value == 0x10000 && maximum == 0x30000)
                     r.sink.stop = true;
             };
             return flash(r, 0x30000, true);
         },
         JobOutcome::failed,
         {phase_done(Phase::erasing, Unit::sectors, 4),
          phase_ended(Phase::programming, Unit::bytes, 0x30000, 0x10000, false)}},
        {"verify of a cartridge that holds the file",
         [](Rig& r) { return verify(r, 0x18000, true); },
         JobOutcome::succeeded,
         {phase_done(Phase::comparing, Unit::bytes, 0x18000)}},
        {"verify of an erased cartridge: the comparison ends at the first sector",
         [](Rig& r) { return verify(r, 0x18000, false); },
         JobOutcome::failed,
         {phase_ended(Phase::comparing, Unit::bytes, 0x18000, 0, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // The job has to run before the two checks below, which read what the sink recorded during
        // it.
        EXPECT_EQ(c.run(rig), c.outcome);
        EXPECT_EQ(rig.sink.phases, c.phases);
        // Failed and stopped jobs must keep the reporting rules too. Comparing with an empty
        // vector, rather than asking empty(), makes a failure print the entries.
        EXPECT_EQ(rig.sink.phase_faults, std::vector<std::string>{});
    }
}

}  // namespace
