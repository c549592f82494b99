// A hostile catalogue beside kestrel-cli: texts that multiply their
// arguments or add placeholders of their own are not used, the lines come
// in English at their usual length, and the program says once why.
#include "catalogue_bytes.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using cli_test::describe;

TEST(CliCatalogue, AHostileCatalogueFallsBackToEnglishAndSaysSoOnce)
{
#ifdef _WIN32
    const char* name = "kestrel-cli.exe";
#else
    const char* name = "kestrel-cli";
#endif
    TempDir dir;
    const std::string exe = dir.file(name);
    fs::copy_file(fs::u8path(cli_path()), fs::u8path(exe));
    // "%1" a hundred thousand times, a text far past its line's length, a
    // placeholder the source lacks; and one faithful text.
    std::u16string copies;
    for (int i = 0; i < 100000; ++i)
        copies += u"%1";
    const std::vector<catalogue_bytes::Entry> entries = {
        {"Identify", "File: %1", copies},
        {"Identify", "Size: %1 bytes", std::u16string(150000, u'大')},
        {"Identify", "CRC-32: %1", u"%2 %1"},
        {"Identify", "Not a known good dump and not in the game database.", u"未知"},
    };
    const std::string qm = catalogue_bytes::catalogue(entries, false);
    ASSERT_TRUE(write_file(dir.file("harrow_chs.qm"), std::vector<uint8_t>(qm.begin(), qm.end())));
    const std::string game = dir.file("game.ngc");
    ASSERT_TRUE(write_file(game, rom_image(0x10000, 8, "MY GAME")));

    CliCall call = cli_call({"identify", game});
    call.exe = exe;
    call.timeout_ms = 20000;
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    const std::vector<std::string> lines = run.lines();
    ASSERT_GE(lines.size(), 5u) << describe(run);
    EXPECT_EQ(lines[0], "File: " + game);
    EXPECT_EQ(lines[1], "Size: 65536 bytes");
    EXPECT_EQ(lines[2].rfind("CRC-32: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[4], "未知");
    EXPECT_LT(run.out.size(), 4096u);
    EXPECT_EQ(run.err,
              "kestrel-cli: The catalogue harrow_chs.qm was not used for a text it does not translate "
              "faithfully; that text is shown in English.\n")
        << describe(run);
}

}  // namespace
