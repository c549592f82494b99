#include "support/test_files.h"

#include "sim/cart_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 on Windows, as the program takes them; bytes elsewhere.
fs::path native(const std::string& path)
{
    return fs::u8path(path);
}

}  // namespace

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() / ("kestrel-test-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory gives false for a folder that already exists, so a name in use leads to
        // another draw and two tests never share a folder.
        if (fs::create_directory(p, ec)) {
            path_ = p.u8string();
            return;
        }
    }
}

TempDir::~TempDir()
{
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(native(path_), ec);
}

std::string TempDir::file(const std::string& name) const
{
    return (native(path_) / native(name)).u8string();
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> with_cart_marker(std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.end(), sim::cart_file_marker().begin(), sim::cart_file_marker().end());
    return bytes;
}

bool write_cart_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return write_file(path, with_cart_marker(bytes));
}

bool read_file(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(native(path), std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool file_exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(native(path), ec);
}

std::vector<std::string> list_dir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list, not an exception.
    for (const auto& e : fs::directory_iterator(native(path), ec))
        names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string file_that_reads_short()
{
    for (const char* path :
         {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        std::error_code ec;
        const uintmax_t recorded = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
        std::vector<uint8_t> content;
        // A failed file_size returns the largest uintmax_t, which would make any content look
        // short, hence the test of ec. A recorded 4096 with 4 bytes read qualifies.
        if (!ec && recorded > 0 && read_file(path, &content) && !content.empty() && content.size() < recorded)
            return path;
    }
    return {};
}

std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file(path, &bytes)) << path;
    return bytes;
}
