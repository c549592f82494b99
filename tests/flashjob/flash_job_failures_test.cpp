// The Flash job when something goes wrong: refusals before anything is
// erased (the window's Flash); Stop, a link that drops commands, a batch
// the adapter refuses (written again on the sector's second try), a
// read-back that cannot read, an erase that never ends (the whole procedure
// of flash --full).
#include "flash_run.h"

#include "flash/erase.h"
#include "host/linux/host.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// These lines are compared whole with the worker's log, so any change of wording in the job must
// be made here too.
const QString adapter_line = "The adapter did not take a command.";
// Ends a job that failed after erasing began. The stop text below has the same meaning but its own
// opening words, so the two cannot stand in for each other in a comparison.
const QString failed_in_part_line =
    "The cartridge is only partly written and must be flashed again before use.";
const QString partly_written_line =
    "Flash stopped: the cartridge is only partly written and must be flashed again before use.";
// For a stop after all the data went out but before the read-back ended: the image may be
// complete, but that has not been confirmed.
const QString not_read_back_line =
    "Flash stopped before the cartridge was read back; flash it again before use.";

// Compares only the image's own length, so whatever the cartridge holds past its end goes
// unnoticed. Returns the address of the first wrong byte, which a failed expectation then prints,
// or -1 when all bytes match or the image is empty.
long first_difference(sim::Adapter& adapter, const std::vector<uint8_t>& image)
{
    const auto& memory = adapter.memory();
    for (size_t a = 0; a < image.size(); ++a)
        if (memory[a] != image[a])
            return static_cast<long>(a);
    return -1;
}

// Command-file writes of a clean run of image, so a fault can hit a chosen one.
long clean_command_writes(const std::string& file)
{
    // A separate environment, gone when the function returns. The callers build theirs afterwards,
    // so the counts of the two runs do not mix.
    SimEnv env(quick_cart());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. A failed clean run therefore still hands its count
    // to the caller.
    const WorkerLog run = run_full_flash(file);
    EXPECT_EQ(run.result(), 1);
    return env.adapter.counters().command_writes;
}

}  // namespace

// One reason to refuse a job. Either function may be null: without setup the cartridge stays the
// quick_cart one, and without make_file the path names nothing.
struct RefusalCase {
    const char* name;
    std::function<void(sim::Adapter&)> setup;
    std::function<void(const TempDir&)> make_file;  // of "rom.ngp"
    const char* line;
    // The line before it with the file's name (%1) and why it could not be
    // read (%2), when there is one.
    const char* reason_line = nullptr;
    // Stays empty when reason_line has no %2, as for the empty file.
    std::string reason = {};
};
static void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlashJobRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Runs the real worker and compares its whole log, so an extra line fails the case as surely as a
// missing one.
TEST_P(FlashJobRefusals, StopBeforeAnythingIsErased)
{
    const RefusalCase& c = GetParam();
    SimEnv env(quick_cart());
    // Each test here that counts erase, key or data commands through the helper functions turns
    // tracing on first.
    env.adapter.trace_enabled = true;
    // Calling an empty std::function throws, hence the check here and on make_file.
    if (c.setup)
        c.setup(env.adapter);
    TempDir dir;
    if (c.make_file)
        c.make_file(dir);

    FlashThread flash;
    const WorkerLog run = run_worker(flash, dir.file("rom.ngp"));
    ASSERT_TRUE(run.finished);
    QStringList expected;
    if (c.reason_line) {
        // QString::arg fills the lowest-numbered marker left, so the path goes in for %1 here and
        // the next call puts the reason in for %2. "Cannot read %1: %2." becomes the path followed
        // by, say, "Is a folder".
        QString line = QString::fromLatin1(c.reason_line).arg(QString::fromStdString(dir.file("rom.ngp")));
        expected << (c.reason.empty() ? line : line.arg(QString::fromStdString(c.reason)));
    }
    expected << QString::fromLatin1(c.line);
    // No adapter: what to do about it follows.
    if (expected.back() == QLatin1String("Can not open device."))
        expected << QStringLiteral(
            "Plug the adapter in and make sure its volume (the label begins with NGP) is mounted and "
            "writable, or name it with --device.");
    EXPECT_EQ(run.lines(), expected);
    // No progress at all: the refusal has to come before the first erase is reported.
    EXPECT_TRUE(run.progress().empty());
    EXPECT_EQ(run.results(), 1);
    EXPECT_EQ(run.result(), 0);
    EXPECT_EQ(erase_setup_commands(env.adapter), 0);
    EXPECT_EQ(data_write_blocks(env.adapter), 0);
}

// An ASSERT that fails in here only leaves this function; the test calling it goes on and fails
// later on its log.
static void write_image(const TempDir& dir, size_t n)
{
    ASSERT_TRUE(write_file(dir.file("rom.ngp"), test_image(n)));
}

// Each case spoils one thing only. The adapter and cartridge cases come with a good 1024-byte
// file, and the file cases leave the adapter as it is, so the expected line can have just one
// cause. The size limit is tried one byte over: 0x400001 against the 0x400000 bytes of 4 MiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlashJobRefusals,
    ::testing::Values(
        RefusalCase{"NoAdapter", [](sim::Adapter& a) { a.label = "USBSTICK"; },
                    [](const TempDir& d) { write_image(d, 1024); }, "Can not open device."},
        RefusalCase{"TypeCodeRefused",
                    [](sim::Adapter& a) {
                        // A copy of the accepted cartridge with only its type code changed, so
                        // nothing else can cause the refusal.
                        sim::CartConfig cart = quick_cart();
                        cart.type_code = 0x81;
                        a.set_cart(cart);
                    },
                    [](const TempDir& d) { write_image(d, 1024); }, "Can not found flash cart."},
        RefusalCase{"RetailCartridge",
                    [](sim::Adapter& a) {
                        sim::CartConfig cart;
                        cart.kind = sim::CartKind::retail;
                        cart.manufacturer = 0x98;
                        cart.device = 0xAB;
                        cart.chip_size = 0x80000;
                        a.set_cart(cart);
                    },
                    [](const TempDir& d) { write_image(d, 1024); },
                    "This is an official cartridge: its game is protected and cannot be flashed."},
        RefusalCase{"NoCartridge",
                    [](sim::Adapter& a) {
                        // An empty slot gives the same line as a refused type code; the log alone
                        // does not tell them apart.
                        sim::CartConfig cart;
                        cart.kind = sim::CartKind::none;
                        a.set_cart(cart);
                    },
                    [](const TempDir& d) { write_image(d, 1024); }, "Can not found flash cart."},
        RefusalCase{"MissingFile", nullptr, nullptr, "open rom file error.", "Cannot read %1: %2.",
                    host::errno_text(ENOENT)},
        RefusalCase{"AFolder", nullptr,
                    [](const TempDir& d) { ASSERT_TRUE(fs::create_directory(d.file("rom.ngp"))); },
                    "open rom file error.", "Cannot read %1: %2.", "Is a folder"},
        // Opening it for reading would wait for a writer that never comes.
        RefusalCase{"AFifo", nullptr,
                    [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("rom.ngp").c_str(), 0644), 0); },
                    "open rom file error.", "Cannot read %1: %2.", "Not a regular file"},
        RefusalCase{"EmptyFile", nullptr, [](const TempDir& d) { write_image(d, 0); }, "open rom file error.",
                    "The ROM file %1 is empty."},
        RefusalCase{"LargerThanCartridge", nullptr, [](const TempDir& d) { write_image(d, 0x400001); },
                    "The ROM file is larger than 4 MiB and does not fit a cartridge."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A file whose read ends before its recorded size: the part read is no
// image, and nothing may be erased for it.
TEST(FlashJobRefusal, RomFileThatCannotBeReadWhole)
{
    const std::string file = file_that_reads_short();
    // Not every system has such a file, so its absence skips the test instead of failing it.
    if (file.empty())
        GTEST_SKIP() << "no file on this system reads shorter than its recorded size";
    SimEnv env(quick_cart());
    FlashThread flash;
    const WorkerLog run = run_worker(flash, file);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.lines().size(), 1);
    // Only the two ends are compared, since the byte counts between them depend on the file that
    // was found.
    EXPECT_TRUE(run.lines()[0].startsWith("The ROM file could not be read whole ("));
    EXPECT_TRUE(run.lines()[0].endsWith(" bytes); nothing was erased."));
    EXPECT_TRUE(run.progress().empty());
    EXPECT_EQ(run.result(), 0);
    // Read from the adapter's counters, as this test does not turn tracing on.
    const sim::Counters c = env.adapter.counters();
    EXPECT_EQ(c.erase_batches, 0);
    EXPECT_EQ(c.bytes_programmed, 0);
}

TEST(FlashJobStop, DuringEraseFetchesNoKeyAndWritesNothing)
{
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    ASSERT_TRUE(write_file(file, test_image(0x40000)));

    StopWhen stop;
    // The image fills four sectors of 0x10000 bytes, so this is a report from the middle of the
    // erase.
    stop.at_progress = {1, 4};
    const WorkerLog run = run_full_flash(file, stop);
    ASSERT_TRUE(run.finished);
    // Erase progress counts sectors, while the closing pair counts bytes and is full even though
    // the job was stopped.
    const std::vector<ProgressPair> expected = {{0, 4}, {1, 4}, {0x40000, 0x40000}};
    EXPECT_EQ(run.progress(), expected);
    ASSERT_EQ(run.lines().size(), 5);
    EXPECT_EQ(run.lines().back(), partly_written_line);
    EXPECT_EQ(run.result(), 0);
    EXPECT_TRUE(run.result_is_last());
    // The count in the reports starts at 0 and a report follows its erase: {0, 4} after the first
    // sector, {1, 4} after the second. Sectors three and four must get no command. Two sectors are
    // already gone, which is why the job ends with the partly written line although no data was
    // sent.
    EXPECT_EQ(sector_erase_commands(env.adapter), 2);
    EXPECT_EQ(key_fetches(env.adapter), 0);
    EXPECT_EQ(data_write_blocks(env.adapter), 0);
}

struct StopCase {
    const char* name;
    ProgressPair at_progress;  // or, when {-1, -1},
    const char* at_line;       // the line that starts with this
    // Programming steps of 0x10000 bytes that went out before the stop took effect; the
    // 0x40000-byte image has four.
    int steps_written;
    const char* line_before_stop;  // the last line before the one that tells of the stop
    QString stop_line;
};
static void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlashJobStopLater : public ::testing::TestWithParam<StopCase> {};

// Stops the full procedure at a progress pair or at a log line, then checks the end of the log,
// the closing progress and how much data was sent.
TEST_P(FlashJobStopLater, EndsWithFullProgressAndTheStopLine)
{
    const StopCase& c = GetParam();
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    const std::vector<uint8_t> image = test_image(0x40000);
    ASSERT_TRUE(write_file(file, image));

    StopWhen stop;
    stop.at_progress = c.at_progress;
    // A null at_line leaves the stop to at_progress alone.
    if (c.at_line)
        stop.at_line = QString::fromLatin1(c.at_line);
    const WorkerLog run = run_full_flash(file, stop);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 0);
    EXPECT_TRUE(run.result_is_last());
    ASSERT_FALSE(run.progress().empty());
    EXPECT_EQ(run.progress().back(), ProgressPair(0x40000, 0x40000));
    const QStringList lines = run.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.back(), c.stop_line);
    // Pins the line just before the stop line, so the job may not log a further stage, such as
    // "Flash finished", once it has been stopped.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QString::fromLatin1(c.line_before_stop)))
        << lines.join('\n').toStdString();
    // A block carries 502 bytes, so a step of 65536 bytes takes 130 full blocks and one of 276
    // bytes: 131. All four steps make 524.
    EXPECT_EQ(data_write_blocks(env.adapter), 131 * c.steps_written);
    // After fewer steps the rest of the image is not on the cartridge, so only a full set can be
    // compared.
    if (c.steps_written == 4) {
        EXPECT_EQ(first_difference(env.adapter, image), -1);
    }
}

// The last two cases send the same 524 blocks. What separates them is whether the stop comes
// before or after "Flash finished", and that decides which stop line is right.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlashJobStopLater,
    ::testing::Values(
        StopCase{
            "AfterFirstProgrammingStep", {0x10000, 0x40000}, nullptr, 1, "Erase finish", partly_written_line},
        // The image is all there, yet the job was stopped.
        StopCase{
            "AfterLastProgrammingStep", {0x40000, 0x40000}, nullptr, 4, "Erase finish", partly_written_line},
        StopCase{"DuringVerification", {-1, -1}, "Flash finished", 4, "Flash finished", not_read_back_line}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Which command-file write fails, counted back from the end of a clean run
// of a two-step image: ... erase reset, bus op, key fetch, data, data.
struct LinkCase {
    const char* name;
    // 1 is the last write. Writes are numbered from 0, so in a run of N writes it has the number N
    // - 1.
    long from_end;  // 0: use from_start
    long from_start;
    // Whether the key fetch got through before the failing write; false when the key fetch is
    // itself the one that fails.
    bool key_fetched;
};
static void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlashJobLinkFailure : public ::testing::TestWithParam<LinkCase> {};

// Counts the writes of a clean run, then repeats the job on a new adapter with one of them
// failing. This works only while both runs send the same sequence of commands up to that write.
TEST_P(FlashJobLinkFailure, EndsWithTheAdapterLineAndWhatItLeaves)
{
    const LinkCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    // Two steps of 0x10000 bytes, which gives the two data writes at the end that from_end counts
    // on.
    ASSERT_TRUE(write_file(file, test_image(0x20000)));
    const long writes = clean_command_writes(file);
    // Stops here if the clean run sent too little to count back in. With 9 writes, the furthest
    // case, 5 from the end, still gives number 4.
    ASSERT_GT(writes, 8);

    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    env.adapter.faults.fail_command_write_at = c.from_end ? writes - c.from_end : c.from_start;
    const WorkerLog run = run_full_flash(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.results(), 1);
    EXPECT_EQ(run.result(), 0);
    // Erasing has begun in every case, so even a failure before the first data write must call the
    // cartridge partly written.
    EXPECT_EQ(run.lines().mid(run.lines().size() - 2), QStringList({adapter_line, failed_in_part_line}));
    EXPECT_FALSE(run.lines().filter("Flash finished").size());
    EXPECT_EQ(key_fetches(env.adapter), c.key_fetched ? 1 : 0);
}

// From the end, 5 is the last erase write, 4 the bus op, 3 the key fetch, and 2 and 1 the data. A
// command added to or removed from the end of the procedure shifts these numbers.
INSTANTIATE_TEST_SUITE_P(Cases, FlashJobLinkFailure,
                         ::testing::Values(LinkCase{"FirstEraseSequence", 0, 5, false},
                                           LinkCase{"LastEraseWrite", 5, 0, false},
                                           LinkCase{"BusOp", 4, 0, false}, LinkCase{"KeyFetch", 3, 0, false},
                                           LinkCase{"LastDataWrite", 1, 0, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FlashJobVerify, RefusedDataBatchIsCaughtAndWrittenAgain)
{
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    const std::vector<uint8_t> image = test_image(0x20000);
    ASSERT_TRUE(write_file(file, image));
    const long writes = clean_command_writes(file);

    // The second data batch arrives damaged: the adapter refuses its first
    // block, so 502 bytes at 0x10000 stay erased until the sector's second
    // try programs them.
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    // The last write of the clean run, which is the data of the second sector. The second try is
    // sent after it and so gets a higher number, which the fault does not hit.
    env.adapter.faults.corrupt_batch_at = writes - 1;
    const WorkerLog run = run_full_flash(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 1) << run.lines().join('\n').toStdString();
    EXPECT_EQ(run.lines().filter("did not take"),
              QStringList{"Sector at 0x010000 did not take; writing it again (try 2 of 3)."});
    EXPECT_EQ(first_difference(env.adapter, image), -1);
    EXPECT_EQ(sector_erase_commands(env.adapter), 2) << "programming again needs no erase";
    // The sector written again is not the one with the header, so its second try fetches no
    // further key.
    EXPECT_EQ(key_fetches(env.adapter), 1);
}

TEST(FlashJobVerify, ShortReadBackFails)
{
    SimEnv env(quick_cart());
    // Halfway through the only sector the image needs, so the address in the failure line must be
    // where the reading broke off, not the sector's start.
    env.adapter.faults.short_read_at = 0x8000;
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    ASSERT_TRUE(write_file(file, test_image(0x10000)));
    const WorkerLog run = run_full_flash(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 0);
    EXPECT_EQ(run.lines().back(), "Verify failed at address 0x008000.");
}

// Shortens the global erase timeout for one scope. The old value is saved before the constructor's
// body overwrites it and put back on every way out, including the early return of a failed ASSERT,
// so later tests keep the normal wait.
struct EraseTimeout {
    explicit EraseTimeout(uint32_t ms) : saved(erase_timeout_ms) { erase_timeout_ms = ms; }
    ~EraseTimeout() { erase_timeout_ms = saved; }
    uint32_t saved;
};

// The erase is started and never reports its end, so only the timeout can finish the job. Without
// the shortened wait the test would take the full normal one.
TEST(FlashJobErase, ThatNeverEndsStopsTheJob)
{
    const EraseTimeout short_wait(50);
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    env.adapter.faults.erase_never_ends = true;
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    ASSERT_TRUE(write_file(file, test_image(0x100)));
    const WorkerLog run = run_full_flash(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 0);
    // Nothing was programmed, yet the sector's erase had been started, so its old contents can no
    // longer be counted on.
    EXPECT_EQ(run.lines().mid(run.lines().size() - 2),
              QStringList({"Erase did not finish.", failed_in_part_line}));
    // Not even {0, 1} is reported, because a sector is reported only after its erase has ended.
    EXPECT_TRUE(run.progress().empty());
    // An erase that times out is not sent a second time.
    EXPECT_EQ(sector_erase_commands(env.adapter), 1);
    EXPECT_EQ(key_fetches(env.adapter), 0);
}
