/*
 * Keeps two process-wide atomics, the installed host and a count of file operations, beside
 * helpers for failures, paths and temporary names. Callers reach their host through current(),
 * which falls back to native() while none is installed. temp_file_name and is_temp_file_name share
 * their constants, so a change to the name's form reaches both.
 */
#include "host/host.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <random>

namespace host {

const char command_file[] = "CMD.CMD";
const char status_file[] = "X-BRIDGE.DMP";
const char window_file[] = "DUMP.ROM";

namespace {
// Read by the worker thread of a running job; set before any job starts.
std::atomic<Host*> installed{nullptr};
// Read in a signal handler too.
std::atomic<unsigned long> activity{0};
static_assert(std::atomic<unsigned long>::is_always_lock_free, "read by signal handlers");
}  // namespace

unsigned long activity_count()
{
    return activity.load(std::memory_order_relaxed);
}

void note_activity()
{
    // Relaxed is enough: only the count matters, and it orders no other data.
    activity.fetch_add(1, std::memory_order_relaxed);
}

Host& current()
{
    Host* h = installed.load(std::memory_order_acquire);
    return h ? *h : native();
}

void set_current(Host* h)
{
    // Pairs with the acquire in current(): a thread that sees the pointer also sees the host built
    // behind it. The host is not owned, so it must outlive its use.
    installed.store(h, std::memory_order_release);
}

std::string volume_path(const std::string& root, const char* name)
{
    std::string path = root;
    path += path_separator();
    path += name;
    return path;
}

bool fail(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
    return false;
}

long long write_failed(const std::string& path, const std::string& reason, WriteFailure* failure)
{
    if (failure)
        *failure = WriteFailure{path, reason};
    return -1;
}

std::filesystem::path stream_path(const std::string& path)
{
    return std::filesystem::u8path(path);
}

std::string without_trailing_separators(const std::string& folder)
{
    std::string f = folder;
    // Stopping at one character keeps "/" whole and back() off an empty string.
    while (f.size() > 1 && is_path_separator(f.back()))
        f.pop_back();
    return f;
}

std::string path_in_folder(const std::string& folder, const std::string& name)
{
    // On Windows "C:\" is stripped to "C:", now shorter than folder, so it gives "C:\name"; a bare
    // "C:" gives "C:name".
    const std::string f = without_trailing_separators(folder);
    // A root keeps its own separator; "C:" alone is that drive's current folder.
    if (f.empty() || is_path_separator(f.back()) || (f.back() == ':' && f.size() == folder.size()))
        return f + name;
    return volume_path(f, name.c_str());
}

const char temp_file_prefix[] = ".kestrel-";

namespace {
// Long enough that a name guessed or made by anyone else never matches.
constexpr int temp_name_letters = 12;
const char temp_file_suffix[] = ".tmp";
}  // namespace

std::string temp_file_name()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded once per thread; callers retry on a name that is taken.
    thread_local std::mt19937 gen(
        std::random_device{}() ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Both bounds are inclusive and sizeof counts the closing NUL: 62 letters give 63, so the last
    // index is 61.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string name = temp_file_prefix;
    for (int i = 0; i < temp_name_letters; ++i)
        name += letters[pick(gen)];
    return name + temp_file_suffix;
}

bool is_temp_file_name(const std::string& name)
{
    // Less the NUL, the lengths are 9 and 4, so a name has 9 + 12 + 4 = 25 characters. Testing
    // that first keeps the later positions in range.
    const size_t prefix = sizeof temp_file_prefix - 1;
    const size_t suffix = sizeof temp_file_suffix - 1;
    if (name.size() != prefix + temp_name_letters + suffix ||
        name.compare(0, prefix, temp_file_prefix) != 0 ||
        name.compare(prefix + temp_name_letters, suffix, temp_file_suffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + temp_name_letters; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string folder_prefix(const std::string& path)
{
    // "out/a.bin" gives "out/"; a bare "a.bin" gives an empty prefix, which means the current
    // folder.
    const size_t end = path.find_last_of(folder_ends());
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace host
