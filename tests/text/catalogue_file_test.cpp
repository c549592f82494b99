// The project's Chinese catalogue read from a folder: every text of the
// translation source comes out of the compiled file, and whatever else lies
// there under the catalogue's name leaves the texts in English.
#include "text/catalogue_file.h"

#include "host/host.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Row {
    std::string context, source, translation;
};

// The rows catalogue_table.py wrote from the translation source.
std::vector<Row> table_rows()
{
    std::vector<Row> rows;
    std::ifstream in(build_path(KESTREL_TEST_CATALOGUE_TABLE), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        rows.push_back({unescaped(line.substr(0, a)), unescaped(line.substr(a + 1, b - a - 1)),
                        unescaped(line.substr(b + 1))});
    }
    return rows;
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

}  // namespace
