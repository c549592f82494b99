// When the window asks before a job: the files a drop takes, the files a
// Flash asks about, and the name a Dump writes to.
#include "front/window_questions.h"

#include "host/host.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(WindowQuestions, ARomFileIsKnownByItsExtensionInAnyCase)
{
    struct Case {
        const char* name;
        bool rom;
    } cases[] = {
        {"game.ngp", true},      {"GAME.NGC", true},  {"dir/x.NgPc", true},
        {"game.ngp.bak", false}, {"game.bin", false}, {"ngp", false},
        {".ngp", false},         {"game.ng", false},  {"C:\\roms\\a.ngc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::has_rom_file_extension(c.name), c.rom) << c.name;
}

TEST(WindowQuestions, OnlyAReadableFileWithoutSignatureLacksAHeader)
{
    TempDir dir;
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "NEW GAME", 1);
    write_file(dir.file("game.ngc"), header);
    write_file(dir.file("pattern.bin"), std::vector<uint8_t>(3000, 0x5A));
    write_file(dir.file("short.bin"), {0x01, 0x02});
    write_file(dir.file("empty.ngp"), {});
    // The job says that it does not fit: no question first.
    write_file(dir.file("huge.bin"), std::vector<uint8_t>(0x400001, 0x5A));
    write_file(dir.file("largest.bin"), std::vector<uint8_t>(0x400000, 0x5A));
    std::filesystem::create_directory(host::stream_path(dir.file("folder.ngp")));
    struct Case {
        const char* name;
        bool lacks;
    } cases[] = {
        {"game.ngc", false},   {"pattern.bin", true},  {"short.bin", true}, {"empty.ngp", false},
        {"folder.ngp", false}, {"missing.ngp", false}, {"huge.bin", false}, {"largest.bin", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::lacks_cart_header(dir.file(c.name)), c.lacks) << c.name;
}

TEST(WindowQuestions, ATypedNameWithoutExtensionGetsTheSuggestedOneAndAsksWhenTaken)
{
    TempDir dir;
    write_file(dir.file("taken.ngc"), {1});
    std::filesystem::create_directory(host::stream_path(dir.file("folder.ngc")));
    const RomName suggestion{"Game", ".ngc"};
    struct Case {
        const char* typed;
        const char* path;
        bool ask;
    } cases[] = {
        {"new", "new.ngc", false},
        {"taken", "taken.ngc", true},
        {"folder", "folder.ngc", true},
        // The dialog asked about a name with an extension itself.
        {"taken.ngc", "taken.ngc", false},
        {"other.bin", "other.bin", false},
        {"Mr. Driller", "Mr. Driller.ngc", false},
    };
    for (const Case& c : cases) {
        const engine::DumpTarget target = engine::dump_target(dir.file(c.typed), suggestion);
        EXPECT_EQ(target.path, dir.file(c.path)) << c.typed;
        EXPECT_EQ(target.ask_replace, c.ask) << c.typed;
    }
}
