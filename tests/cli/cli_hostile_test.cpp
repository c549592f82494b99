// kestrel-cli against hostile files: adapter folders whose files are links,
// FIFOs or folders, cartridge files it may not read or that are no files,
// closed standard output, names with control characters, a full disk, a
// volume root it cannot read. Every case ends by itself with its status and
// line and leaves every other file byte for byte as it was.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "sim/cart_file.h"
#include "support/adapter_folder.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "support/test_mount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace cli_test;
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

// What a name holds, to tell afterwards that nothing was touched: a file's
// bytes, a link's target, or just its kind.
std::map<std::string, std::string> snapshot(const std::string& root)
{
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::none)) {
        const std::string path = e.path().string();
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode)) {
            what += "link " + fs::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            std::vector<uint8_t> bytes;
            read_file(path, &bytes);
            what += std::string(bytes.begin(), bytes.end());
        }
        seen[path] = what;
    }
    return seen;
}

// The call run as an unprivileged user: as root, through setpriv, with the
// folders it needs opened to that user. False when that cannot be done.
bool as_nobody(CliCall* call, const TempDir& dir)
{
    if (geteuid() != 0)
        return true;
    if (!through_setpriv(call, {"--reuid=" + std::to_string(nobody), "--regid=" + std::to_string(nobody),
                                "--clear-groups"}))
        return false;
    chmod(fs::path(cli_path()).parent_path().c_str(), 0755);
    chmod(dir.path().c_str(), 0777);
    return true;
}

void make_adapter(const TempDir& dir)
{
    ASSERT_TRUE(fs::create_directory(dir.file("dev")));
    ASSERT_TRUE(write_file(dir.file("dev/X-BRIDGE.DMP"), status_file_bytes("NGP-TEST V1")));
}

void make_fifo(const std::string& path, mode_t mode = 0644)
{
    ASSERT_EQ(mkfifo(path.c_str(), mode), 0) << path;
}

std::string with_dir(std::string text, const TempDir& dir)
{
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, dir.path());
    return text;
}

struct HostileCase {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> args;  // {dir}: the test's folder
    int status;
    std::string err;  // in standard error, or
    std::string out;  // in standard output ({dir} replaced in both)
    bool unprivileged = false;
    std::string absent = std::string();  // never in standard output
};

// Adapter folders and cartridge files that must be refused before anything
// is written or sent.
TEST(CliHostileFiles, RefusedWithTheReasonAndNothingTouched)
{
    const std::vector<uint8_t> precious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
    const auto victim = [precious](const TempDir& d) { ASSERT_TRUE(write_file(d.file("victim"), precious)); };
    const auto link_cmd = [victim](const TempDir& d) {
        make_adapter(d);
        victim(d);
        ASSERT_EQ(symlink(d.file("victim").c_str(), d.file("dev/CMD.CMD").c_str()), 0);
    };
    const auto fifo_cmd = [](const TempDir& d) {
        make_adapter(d);
        make_fifo(d.file("dev/CMD.CMD"));
    };
    const auto game = [](const TempDir& d) {
        ASSERT_TRUE(write_file(d.file("game.ngp"), rom_image(0x20000, 7)));
    };
    const std::string link_line =
        "Cannot use the adapter's file {dir}/dev/CMD.CMD: Is a symbolic link. Nothing was sent.";
    const std::string fifo_line =
        "Cannot use the adapter's file {dir}/dev/CMD.CMD: Not a regular file. Nothing was sent.";
    const std::string check_device =
        "Check the folder given with --device: it must be the adapter's volume, mounted and writable.\n";

    const std::vector<HostileCase> cases = {
        {"command file links to another file: info",
         link_cmd,
         {"--device", "{dir}/dev", "info"},
         1,
         "",
         link_line},
        {"command file links to another file: flash",
         [=](const TempDir& d) {
             link_cmd(d);
             game(d);
         },
         {"--device", "{dir}/dev", "flash", "{dir}/game.ngp"},
         1,
         "",
         link_line},
        {"command file is a FIFO: info", fifo_cmd, {"--device", "{dir}/dev", "info"}, 1, "", fifo_line},
        {"command file is a FIFO: dump",
         fifo_cmd,
         {"--device", "{dir}/dev", "dump", "{dir}/out.ngp"},
         1,
         "",
         fifo_line},
        {"command file is a FIFO: flash",
         [=](const TempDir& d) {
             fifo_cmd(d);
             game(d);
         },
         {"--device", "{dir}/dev", "flash", "{dir}/game.ngp"},
         1,
         "",
         fifo_line},
        {"command file is a FIFO: verify",
         [=](const TempDir& d) {
             fifo_cmd(d);
             game(d);
         },
         {"--device", "{dir}/dev", "verify", "{dir}/game.ngp"},
         1,
         "",
         fifo_line},
        {"command file is a folder",
         [](const TempDir& d) {
             make_adapter(d);
             ASSERT_TRUE(fs::create_directory(d.file("dev/CMD.CMD")));
         },
         {"--device", "{dir}/dev", "info"},
         1,
         "",
         "Cannot use the adapter's file {dir}/dev/CMD.CMD: Is a folder. Nothing was sent."},
        {"cartridge window is a FIFO",
         [](const TempDir& d) {
             make_adapter(d);
             make_fifo(d.file("dev/DUMP.ROM"));
         },
         {"--device", "{dir}/dev", "dump", "{dir}/out.ngp"},
         1,
         "",
         "Cannot use the adapter's file {dir}/dev/DUMP.ROM: Not a regular file. Nothing was sent."},
        // A folder named with --device that is no adapter: why, and advice
        // about that folder.
        {"status file links to another adapter's",
         [](const TempDir& d) {
             make_adapter(d);
             fs::rename(d.file("dev/X-BRIDGE.DMP"), d.file("status"));
             ASSERT_EQ(symlink(d.file("status").c_str(), d.file("dev/X-BRIDGE.DMP").c_str()), 0);
         },
         {"--device", "{dir}/dev", "info"},
         1,
         "",
         "Can not found device.\nNo adapter at {dir}/dev: its file X-BRIDGE.DMP cannot be read (Is a "
         "symbolic link).\n" +
             check_device},
        {"status file is a FIFO",
         [](const TempDir& d) {
             ASSERT_TRUE(fs::create_directory(d.file("dev")));
             make_fifo(d.file("dev/X-BRIDGE.DMP"));
         },
         {"--device", "{dir}/dev", "dump", "{dir}/out.ngp"},
         1,
         "",
         "Can not open device.\nNo adapter at {dir}/dev: its file X-BRIDGE.DMP cannot be read (Not a regular "
         "file).\n" +
             check_device},
        {"status file missing",
         [=](const TempDir& d) {
             ASSERT_TRUE(fs::create_directory(d.file("dev")));
             game(d);
         },
         {"--device", "{dir}/dev", "flash", "{dir}/game.ngp"},
         1,
         "",
         "Can not open device.\nNo adapter at {dir}/dev: its file X-BRIDGE.DMP cannot be read (No such file "
         "or directory).\n" +
             check_device},
        {"status file without an identification block",
         [](const TempDir& d) {
             ASSERT_TRUE(fs::create_directory(d.file("dev")));
             ASSERT_TRUE(write_file(d.file("dev/X-BRIDGE.DMP"), status_file_bytes("XYZ-OTHER")));
         },
         {"--device", "{dir}/dev", "info"},
         1,
         "",
         "Can not found device.\nNo adapter at {dir}/dev: its file X-BRIDGE.DMP holds no adapter "
         "identification.\n" +
             check_device},
        {"folder missing",
         [](const TempDir&) {},
         {"--device", "{dir}/dev", "info"},
         1,
         "",
         "Can not found device.\nNo adapter at {dir}/dev: the folder cannot be used (No such file or "
         "directory).\n" +
             check_device},
        {"cartridge file the user may write but not read",
         [precious](const TempDir& d) {
             ASSERT_TRUE(write_file(d.file("cart.bin"), precious));
             ASSERT_EQ(chown(d.file("cart.bin").c_str(), nobody, nobody), 0);
             ASSERT_EQ(chmod(d.file("cart.bin").c_str(), 0200), 0);
         },
         {"--simulate={dir}/cart.bin", "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/cart.bin: Permission denied",
         "",
         true},
        {"read-only FIFO as the cartridge file",
         [](const TempDir& d) { make_fifo(d.file("cart.bin"), 0444); },
         {"--simulate={dir}/cart.bin", "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/cart.bin: Not a regular file",
         "",
         true},
        {"a device as the cartridge file",
         game,
         {"--simulate=/dev/zero", "flash", "{dir}/game.ngp"},
         1,
         "kestrel-cli: Can not open the cartridge file /dev/zero: Not a regular file",
         ""},
        {"a folder as the cartridge file",
         [](const TempDir& d) { ASSERT_TRUE(fs::create_directory(d.file("cart"))); },
         {"--simulate={dir}/cart", "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/cart: Is a folder",
         ""},
        {"a looping name as the cartridge file",
         [](const TempDir& d) { ASSERT_EQ(symlink("loop", d.file("loop").c_str()), 0); },
         {"--simulate={dir}/loop", "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/loop: Too many levels of symbolic links",
         ""},
        {"a name too long for the cartridge file",
         [](const TempDir&) {},
         {"--simulate={dir}/" + std::string(300, 'c'), "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/" + std::string(300, 'c') +
             ": File name too long",
         ""},
        {"a cartridge file in a folder the user may not enter",
         [](const TempDir& d) {
             ASSERT_TRUE(fs::create_directory(d.file("closed")));
             ASSERT_EQ(chmod(d.file("closed").c_str(), 0), 0);
         },
         {"--simulate={dir}/closed/cart.bin", "info"},
         1,
         "kestrel-cli: Can not open the cartridge file {dir}/closed/cart.bin: Permission denied",
         "",
         true},
        // The kernel lets only the file's owner, the folder's owner or a
        // privileged process replace a file in a sticky folder: the rename
        // at the end would be refused, so the dump is, before any reading.
        {"a dump onto another user's writable file in a sticky shared folder",
         [precious](const TempDir& d) {
             ASSERT_TRUE(fs::create_directory(d.file("shared")));
             ASSERT_EQ(chmod(d.file("shared").c_str(), 01777), 0);
             ASSERT_TRUE(write_file(d.file("shared/out.ngp"), precious));
             ASSERT_EQ(chown(d.file("shared/out.ngp").c_str(), nobody - 1, nobody - 1), 0);
             ASSERT_EQ(chmod(d.file("shared/out.ngp").c_str(), 0666), 0);
         },
         {"--simulate", "dump", "{dir}/shared/out.ngp"},
         1,
         "",
         "Cannot write {dir}/shared/out.ngp: File in a shared folder that only its owner or the folder's "
         "owner may replace.",
         true,
         "Cartridge size"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        if (HasFatalFailure())
            return;
        const auto before = snapshot(dir.path());
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(with_dir(a, dir));
        CliCall call = cli_call(args);
        call.timeout_ms = 20000;
        if (c.unprivileged && !as_nobody(&call, dir)) {
            ADD_FAILURE() << "setpriv is needed to run as another user than root";
            continue;
        }
        const CliRun run = run_cli(call);
        EXPECT_FALSE(run.timed_out) << describe(run);
        EXPECT_EQ(run.exit_code, c.status) << describe(run);
        if (!c.err.empty()) {
            EXPECT_NE(run.err.find(with_dir(c.err, dir)), std::string::npos) << describe(run);
        }
        if (!c.out.empty()) {
            EXPECT_NE(run.out.find(with_dir(c.out, dir)), std::string::npos) << describe(run);
        }
        if (!c.absent.empty()) {
            EXPECT_EQ(run.out.find(c.absent), std::string::npos) << describe(run);
        }
        EXPECT_EQ(snapshot(dir.path()), before);
        chmod(dir.file("closed").c_str(), 0755);
    }
}

// With standard output closed, the cartridge file must not become it: the
// log goes nowhere (status 1 says so) and the cartridge holds what was
// flashed, nothing more.
TEST(CliHostileFiles, ClosedStandardOutputNeverReachesTheCartridgeFile)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::vector<uint8_t> image = rom_image(0x20000, 9);
    ASSERT_TRUE(write_file(dir.file("game.ngp"), image));

    CliCall info = cli_call({"--simulate=" + cart, "info"});
    info.stdout_closed = true;
    const CliRun report = run_cli(info);
    EXPECT_EQ(report.exit_code, 1) << describe(report);
    EXPECT_NE(report.err.find("cannot write standard output"), std::string::npos) << describe(report);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(cart, &bytes));
    EXPECT_EQ(bytes, with_cart_marker(erased(0x400000)));

    CliCall flash = cli_call({"--simulate=" + cart, "flash", dir.file("game.ngp")});
    flash.stdout_closed = true;
    const CliRun wrote = run_cli(flash);
    EXPECT_EQ(wrote.exit_code, 1) << describe(wrote);
    ASSERT_TRUE(read_file(cart, &bytes));
    ASSERT_EQ(bytes.size(), 0x400000u + sim::cart_file_marker().size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + long(image.size()), bytes.begin() + 0x400000,
                            [](uint8_t b) { return b == 0xFF; }));

    const CliRun check = run_cli(cli_call({"--simulate=" + cart, "verify", dir.file("game.ngp")}));
    EXPECT_EQ(check.exit_code, 0) << describe(check);
}

// A name with a line break, a terminal sequence or a tag that a log would
// take for a line break is shown as text: no line of the output is one the
// name forged.
TEST(CliHostileFiles, ANameForgesNoLine)
{
    TempDir dir;
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"x\n>Success!\x1b[2J", "x\\n>Success!\\x1b[2J"},
        {"y<br>>Success!", "y<br>>Success!"},
    };
    for (const auto& c : cases) {
        const CliRun run =
            run_cli(cli_call({"--simulate=" + dir.file("cart.bin"), "verify", dir.file(c.name)}));
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        for (const std::string& line : run.lines()) {
            EXPECT_NE(line.rfind(">Success!", 0), 0u) << line;
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        }
        EXPECT_NE(run.out.find("Cannot read " + dir.file(c.shown) + ": No such file or directory."),
                  std::string::npos)
            << describe(run);
    }
}

// A disk too small: the cartridge file is never left partial, and a change
// it cannot keep says why.
TEST(CliHostileFiles, FullDiskUnderTheCartridgeFile)
{
    TempDir dir;
    const TestMount disk(dir.file("tiny"), "size=1m");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string cart = dir.file("tiny/cart.bin");
    const CliRun create = run_cli(cli_call({"--simulate=" + cart, "info"}));
    EXPECT_EQ(create.exit_code, 1) << describe(create);
    EXPECT_NE(create.err.find("Can not create the cartridge file " + cart + ": No space left on device"),
              std::string::npos)
        << describe(create);
    EXPECT_TRUE(list_dir(dir.file("tiny")).empty());

    // A short file that must grow past what the disk holds, under both
    // procedures: the disk fills while the cartridge is erased or written,
    // and the reason comes with what that leaves on the cartridge.
    ASSERT_TRUE(write_file(dir.file("game.ngp"), rom_image(0x200000, 3)));
    for (const char* procedure : {"", "--full"}) {
        SCOPED_TRACE(procedure);
        ASSERT_TRUE(write_cart_file(cart, header_block(0x1234, 0x00, "SHORT")));
        std::vector<std::string> call = {"--simulate=" + cart, "flash"};
        if (*procedure)
            call.push_back(procedure);
        call.push_back(dir.file("game.ngp"));
        const CliRun flash = run_cli(cli_call(call));
        EXPECT_EQ(flash.exit_code, 1) << describe(flash);
        EXPECT_NE(
            flash.out.find("Cannot write " + cart +
                           ": No space left on device.\n"
                           "The cartridge is only partly written and must be flashed again before use.\n"
                           ">Failure!\n"),
            std::string::npos)
            << describe(flash);
        EXPECT_EQ(flash.out.find("The adapter did not take a command"), std::string::npos) << describe(flash);
        fs::remove(cart);
    }
}

// Whether the job's own thread runs yet (from /proc): past the check for an
// interrupt pressed before it started, in its first call on the adapter.
bool job_running(long pid)
{
    std::error_code ec;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    return std::distance(fs::directory_iterator(tasks, ec), fs::directory_iterator()) >= 2;
}

// An adapter that stops answering: the first Ctrl-C waits for a step that
// never comes, a second one a moment later ends the process at once.
TEST(CliHostileFiles, SecondInterruptEndsAStuckProcess)
{
    TempDir dir;
    CliCall call = cli_call({"--simulate=" + dir.file("cart.bin"), "info"});
    call.env = {"KESTREL_SIM_LATENCY_US=50000000"};
    call.timeout_ms = 20000;
    CliProcess cli(call);
    const auto started = std::chrono::steady_clock::now();
    while (!job_running(cli.pid()) && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cli.send_signal(SIGINT);
    // The second press counts as stuck only a second after the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    cli.send_signal(SIGTERM);
    const CliRun run = cli.finish();
    EXPECT_FALSE(run.timed_out) << describe(run);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_NE(run.err.find("kestrel-cli: Stopped at once: the adapter or a file did not answer."),
              std::string::npos)
        << describe(run);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

}  // namespace
