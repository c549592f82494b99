// The catalogue beside kestrel-cli: the build's own translates the lines
// and the usage errors; in a hostile one, texts that multiply their
// arguments or add placeholders of their own are not used, the lines come
// in English at their usual length, and the program says once why.
#include "catalogue_bytes.h"
#include "cli_test_util.h"
#include "support/cart_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_test::describe;
using cli_test::rule;

// A copy of kestrel-cli in dir, for a catalogue beside it: its path.
std::string copy_of_cli(const TempDir& dir)
{
#ifdef _WIN32
    const char* name = "kestrel-cli.exe";
#else
    const char* name = "kestrel-cli";
#endif
    const std::string exe = dir.file(name);
    fs::copy_file(fs::u8path(cli_path()), fs::u8path(exe));
    return exe;
}

TEST(CliCatalogue, TranslatesWhenBesideTheExecutable)
{
    std::string catalogue = KESTREL_TEST_CATALOGUE;
    if (catalogue.empty())
        GTEST_SKIP() << "this build has no Chinese catalogue (no lrelease)";
#ifdef _WIN32
    // A path of the build, on the Linux side: wine shows / as drive Z:.
    std::replace(catalogue.begin(), catalogue.end(), '/', '\\');
    catalogue = "Z:" + catalogue;
#endif
    TempDir dir;
    const std::string exe = copy_of_cli(dir);
    fs::copy_file(fs::u8path(catalogue), fs::u8path(dir.file("harrow_chs.qm")));
    fs::create_directory(fs::u8path(dir.file("other-volume")));
    ASSERT_TRUE(write_file(dir.file("other-volume/X-BRIDGE.DMP"), {'n', 'o'}));
    CliCall call = cli_call({"--device", dir.file("other-volume"), "flash", dir.file("game.ngp")});
    call.exe = exe;
    const CliRun run = run_cli(call);
    EXPECT_EQ(run.exit_code, 1) << describe(run);
    EXPECT_EQ(run.lines(),
              (std::vector<std::string>{
                  "无法打开设备。",
                  dir.file("other-volume") + " 处没有适配器：其文件 X-BRIDGE.DMP 中没有适配器的识别信息。",
                  "请检查 --device 指定的文件夹：它必须是适配器的卷，且已挂载并可写。", ">失败！", rule}))
        << describe(run);

    call.args = {"--frobnicate"};
    const CliRun usage = run_cli(call);
    EXPECT_EQ(usage.exit_code, 2) << describe(usage);
    EXPECT_EQ(usage.err, "kestrel-cli: 未知选项“--frobnicate”\n请尝试“kestrel-cli --help”。\n")
        << describe(usage);
}

TEST(CliCatalogue, AHostileCatalogueFallsBackToEnglishAndSaysSoOnce)
{
    TempDir dir;
    const std::string exe = copy_of_cli(dir);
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
