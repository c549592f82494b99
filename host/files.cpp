#include "host/files.h"

#include "host/host.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t read_step = 1024;
constexpr size_t compare_step = 0x10000;

// Whether the file at path holds exactly the n bytes at buf. Read in steps,
// so that a file that differs (most do, in their header) is left after its
// first step.
bool holds(const std::filesystem::path& path, const uint8_t* buf, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> step(compare_step);
    for (size_t at = 0; in && at < n; at += compare_step) {
        const size_t want = std::min(compare_step, n - at);
        if (!in.read(step.data(), static_cast<std::streamsize>(want)) ||
            std::memcmp(step.data(), buf + at, want) != 0)
            return false;
    }
    // Nothing more: the file may have grown since its size was taken.
    return in && in.peek() == std::ifstream::traits_type::eof();
}

// Whether entry is a regular file of the folder itself: a symbolic link (on
// Windows any reparse point) leads to a file that may be anywhere and may
// go, so it backs nothing up.
bool plain_file(const std::filesystem::directory_entry& entry)
{
    return host::is_plain_file(entry.path());
}

int read_all(std::unique_ptr<host::File> file, uint8_t* buf, uint32_t count, std::string* reason)
{
    host::note_activity();
    if (!file)
        return 0;
    return static_cast<int>(read_file_steps(*file, buf, count, reason));
}

}  // namespace

uint32_t read_file_steps(host::File& file, uint8_t* buf, uint32_t count, std::string* reason)
{
    uint32_t total = 0;
    for (uint32_t pos = 0; pos < count; pos += read_step) {
        // The last step never runs past count, even for a count that is not
        // a multiple of the step.
        uint32_t want = count - pos < read_step ? count - pos : read_step;
        size_t got = file.read(buf + pos, want);
        host::note_activity();
        total += static_cast<uint32_t>(got);
        if (got < want) {
            if (reason)
                *reason = file.error();
            break;
        }
    }
    return total;
}

int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                     std::string* reason)
{
    if (reason)
        reason->clear();
    return read_all(host::current().open_uncached(path, offset, reason), buf, count, reason);
}

int read_adapter_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                      std::string* reason)
{
    if (reason)
        reason->clear();
    return read_all(host::current().open_adapter_file(path, offset, reason), buf, count, reason);
}

namespace {

// The regular files of folder with exactly n bytes, by name, leaving out the
// temporary files of output files on their way.
std::vector<std::filesystem::path> files_of_size(const std::string& folder, uint64_t n)
{
    const std::string temporary = host::temp_file_prefix;
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(host::stream_path(folder), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code e;
        if (!plain_file(*entry) || entry->file_size(e) != n || e)
            continue;
        if (entry->path().filename().u8string().compare(0, temporary.size(), temporary) == 0)
            continue;
        candidates.push_back(entry->path());
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace

std::string file_holding(const std::string& folder, const uint8_t* buf, size_t n)
{
    for (const std::filesystem::path& path : files_of_size(folder, n))
        if (holds(path, buf, n))
            return host::path_in_folder(folder, path.filename().u8string());
    return std::string();
}

bool has_file_of_size(const std::string& folder, uint64_t n)
{
    return !files_of_size(folder, n).empty();
}

bool two_files(const std::string& a, const std::string& b)
{
    std::error_code e;
    const bool same = std::filesystem::equivalent(host::stream_path(a), host::stream_path(b), e);
    return !e && !same;
}

bool remove_file_holding(const std::string& path, const uint8_t* buf, size_t n)
{
    const std::filesystem::path p = host::stream_path(path);
    std::error_code e;
    return holds(p, buf, n) && std::filesystem::remove(p, e);
}
