// The project's Chinese catalogue read from a folder: every text of the
// translation source comes out of the compiled file, and whatever else lies
// there under the catalogue's name leaves the texts in English.
#include "text/catalogue_file.h"

#include "catalogue_cases.h"
#include "host/host.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A path of the build (a Linux path) as this program opens it: wine shows
// / as drive Z:.
std::string build_path(std::string path)
{
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
#endif
    return path;
}

using Row = catalogue_cases::TableRow;

// The rows catalogue_table.py wrote from the translation source.
std::vector<Row> table_rows()
{
    return catalogue_cases::table_rows(build_path(KESTREL_TEST_CATALOGUE_TABLE));
}

std::vector<uint8_t> catalogue_bytes()
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file(build_path(KESTREL_TEST_CATALOGUE), &bytes));
    return bytes;
}

class CatalogueFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(KESTREL_TEST_CATALOGUE).empty())
            GTEST_SKIP() << "this build has no Chinese catalogue (no lrelease)";
    }
};

TEST_F(CatalogueFile, EveryTextOfTheSourceComesOutOfTheCompiledFile)
{
    const std::vector<Row> rows = table_rows();
    ASSERT_GT(rows.size(), 100u);
    // A folder name that is not ASCII, as a user's may be.
    TempDir dir;
    const std::string folder = dir.file("Kestrel \xe7\x9b\xae\xe5\xbd\x95");
    ASSERT_TRUE(std::filesystem::create_directory(host::stream_path(folder)));
    ASSERT_TRUE(write_file(host::path_in_folder(folder, engine::catalogue_file_name), catalogue_bytes()));
    const engine::Translate translate = engine::catalogue_in_folder(folder);
    for (const Row& r : rows)
        EXPECT_EQ(translate(r.context.c_str(), r.source.c_str()), r.translation)
            << r.context << " / " << r.source;
    // A text it does not have stays as it is.
    EXPECT_EQ(translate("Gui", "No such text"), "No such text");
    EXPECT_EQ(translate(rows[0].context.c_str(), (rows[0].source + ".").c_str()), rows[0].source + ".");
}

TEST_F(CatalogueFile, AnythingElseUnderItsNameLeavesTheTextsInEnglish)
{
    const Row known = table_rows().at(0);
    const std::vector<uint8_t> whole = catalogue_bytes();
    std::vector<uint8_t> too_large = whole;
    too_large.resize(2 << 20, 0);
    const std::vector<std::tuple<const char*, std::vector<uint8_t>>> files = {
        {"an empty file", {}},
        {"the catalogue cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
        {"a text file", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"the catalogue in a file of 2 MiB", too_large},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file(engine::catalogue_file_name), bytes));
        EXPECT_EQ(engine::catalogue_in_folder(dir.path())(known.context.c_str(), known.source.c_str()),
                  known.source);
    }

    TempDir dir;
    EXPECT_EQ(engine::catalogue_in_folder(dir.path())(known.context.c_str(), known.source.c_str()),
              known.source)
        << "no file";
    std::filesystem::create_directory(host::stream_path(dir.file(engine::catalogue_file_name)));
    EXPECT_EQ(engine::catalogue_in_folder(dir.path())(known.context.c_str(), known.source.c_str()),
              known.source)
        << "a folder";
#ifndef _WIN32
    // Opening a FIFO would wait for a writer that never comes.
    TempDir fifo_dir;
    ASSERT_EQ(mkfifo(fifo_dir.file(engine::catalogue_file_name).c_str(), 0600), 0);
    EXPECT_EQ(engine::catalogue_in_folder(fifo_dir.path())(known.context.c_str(), known.source.c_str()),
              known.source)
        << "a FIFO";
#endif
}

// The executable's own folder first (Windows, the build tree), then the
// installed place under its prefix; nothing for a folder the system did not
// tell.
TEST(CatalogueFolders, BesideTheExecutableThenShareKestrelUnderItsPrefix)
{
    using host::path_in_folder;
    const std::string bin = path_in_folder("", "usr") + path_in_folder("", "bin");
    EXPECT_EQ(engine::catalogue_folders(bin),
              (std::vector<std::string>{
                  bin, path_in_folder(path_in_folder(path_in_folder(bin, ".."), "share"), "kestrel")}));
    EXPECT_TRUE(engine::catalogue_folders("").empty());
}

}  // namespace
