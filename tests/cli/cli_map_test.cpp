// kestrel-cli --map: the map of the cartridge's sectors after a job, from
// the real executable on the simulated adapter (a virtual cartridge file).
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace cli_test;

const std::string legend =
    "= held the image, p programmed without erase, E erased and programmed, r written again, X failed, "
    ". not covered, _ blank, R read, # protected, s save sector, ? not looked at";
const std::string chip_1_not_covered = "Chip 1: " + std::string(35, '.');

// A grown build's image: 512 KiB, sectors 0 to 7 of chip 0.
constexpr size_t image_size = 0x80000;

std::vector<uint8_t> build_image()
{
    std::vector<uint8_t> image = noise_bytes(image_size, 7);
    const std::vector<uint8_t> header = header_block(0x1234, 0x10, "HOMEBREW", 3);
    std::copy(header.begin(), header.end(), image.begin());
    return image;
}

// The three lines after the result and its separator.
std::vector<std::string> map_lines(const CliRun& run)
{
    return tail(run, 3);
}

struct MapCase {
    const char* what;
    bool cart_holds_build;  // else erased
    // The image's byte at 0x012345 made to differ from the cartridge's:
    // 1 with a 0 bit set (only an erase writes it), -1 where the
    // cartridge's reads erased (programming writes it), 0 not.
    int change_at_012345;
    std::string weak_cell;  // KESTREL_SIM_WEAK_CELL
    std::string chip_0;
};

void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.what;
}

class CliMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(CliMap, ShowsWhatTheFlashDidToEachSector)
{
    const MapCase& c = GetParam();
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("build.ngp");
    std::vector<uint8_t> image = build_image();
    uint8_t& byte = image[0x012345];
    ASSERT_TRUE(byte != 0x00 && byte != 0xFF);
    if (c.cart_holds_build) {
        std::vector<uint8_t> before = image;
        if (c.change_at_012345 < 0)
            before[0x012345] = 0xFF;
        ASSERT_TRUE(write_file(rom, before));
        ASSERT_EQ(run_cli(cli_call({"--simulate=" + cart, "flash", rom})).exit_code, 0);
    }
    if (c.change_at_012345 > 0)
        byte = static_cast<uint8_t>(byte | (byte + 1));  // the lowest 0 bit set
    ASSERT_TRUE(write_file(rom, image));

    CliCall call = cli_call({"--simulate=" + cart, "--map", "flash", rom});
    if (!c.weak_cell.empty())
        call.env = {"KESTREL_SIM_WEAK_CELL=" + c.weak_cell};
    const CliRun run = run_cli(call);
    ASSERT_EQ(run.exit_code, 0) << describe(run);
    EXPECT_EQ(map_lines(run), (std::vector<std::string>{"Chip 0: " + c.chip_0, chip_1_not_covered, legend}))
        << c.what;
    EXPECT_EQ(tail(run, 5)[0], ">Success!");

    std::vector<uint8_t> held;
    ASSERT_TRUE(read_file(cart, &held));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), held.begin())) << c.what;
}

const std::string beyond(27, '.');

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMap,
    ::testing::Values(
        // One byte differs: only its sector is written, the others held
        // the image.
        MapCase{"one byte needs a 1 bit back", true, 1, "", "=E======" + beyond},
        MapCase{"one byte where the cartridge reads erased", true, -1, "", "=p======" + beyond},
        MapCase{"the same image again", true, 0, "", "========" + beyond},
        // Onto an erased cartridge every sector is only programmed.
        MapCase{"erased cartridge", false, 0, "", "pppppppp" + beyond},
        // A weak cell that takes on the second programming.
        MapCase{"weak cell", false, 0, "12345:2", "prpppppp" + beyond},
        MapCase{"weak cell in the last covered sector", false, 0, "7FFFF:2", "pppppppr" + beyond}),
    [](const ::testing::TestParamInfo<MapCase>& info) {
        // Named by what it shows: an index would leave the test the bytes
        // of its parameter for a name, which change from build to build.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST(CliMapOther, DumpAndVerifyShowTheirSectorsAndWithoutMapNothingChanges)
{
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string rom = dir.file("build.ngp");
    std::vector<uint8_t> image = build_image();
    ASSERT_TRUE(write_file(rom, image));

    const CliRun plain = run_cli(cli_call({"--simulate=" + cart, "flash", rom}));
    ASSERT_EQ(plain.exit_code, 0) << describe(plain);
    EXPECT_EQ(tail(plain, 2), (std::vector<std::string>{">Success!", rule}));
    EXPECT_EQ(plain.out.find("Chip 0"), std::string::npos);

    // An unknown cartridge is dumped whole: the build, then erased sectors.
    const CliRun dump = run_cli(cli_call({"--simulate=" + cart, "--map", "dump", dir.file("back.ngp")}));
    ASSERT_EQ(dump.exit_code, 0) << describe(dump);
    EXPECT_EQ(map_lines(dump), (std::vector<std::string>{"Chip 0: RRRRRRRR" + std::string(27, '_'),
                                                         "Chip 1: " + std::string(35, '_'), legend}));

    const CliRun same = run_cli(cli_call({"--simulate=" + cart, "verify", "--map", rom}));
    ASSERT_EQ(same.exit_code, 0) << describe(same);
    EXPECT_EQ(map_lines(same),
              (std::vector<std::string>{"Chip 0: ========" + beyond, chip_1_not_covered, legend}));

    // Verify stops at the first sector that differs: the rest not looked at.
    image[0x30000] ^= 0x80;
    ASSERT_TRUE(write_file(rom, image));
    const CliRun differs = run_cli(cli_call({"--simulate=" + cart, "--map", "verify", rom}));
    ASSERT_EQ(differs.exit_code, 1) << describe(differs);
    EXPECT_EQ(map_lines(differs),
              (std::vector<std::string>{"Chip 0: ===X????" + beyond, chip_1_not_covered, legend}));

    // A save backup of an official cartridge: its protected sectors and its save.
    const CliRun backup = run_cli(cli_call({"--simulate=official", "--map", "backup-save", dir.path()}));
    ASSERT_EQ(backup.exit_code, 0) << describe(backup);
    const std::vector<std::string> saved = map_lines(backup);
    EXPECT_NE(saved[0].find('#'), std::string::npos) << saved[0];
    EXPECT_NE(saved[0].find('s'), std::string::npos) << saved[0];
    EXPECT_EQ(saved[2], legend);

    const CliRun refused = run_cli(cli_call({"--simulate=" + cart, "--map", "info"}));
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("--map is for dump, flash, verify, backup-save and restore-save only"),
              std::string::npos)
        << refused.err;
}

}  // namespace
