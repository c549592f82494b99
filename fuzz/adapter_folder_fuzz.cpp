// An adapter folder (--device DIR) with hostile contents, the Info report
// run against it. The first three bytes choose what each of the adapter's
// files is (missing, a file, a link to a file outside, a dangling link, a
// FIFO, a folder); the next sixteen are the identification text, the rest
// the answer area of the status file and the cartridge window. The report
// must end, never write or read through a link, and leave the file outside
// as it was.
#include "device/discovery.h"
#include "engine/info_report.h"
#include "host/fixed_volume_host.h"
#include "host/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class QuietSink : public engine::Sink {
public:
    void show(const engine::Line& line) override { engine::render(line); }
    void phase_started(engine::Phase, engine::Unit, long long) override {}
    void phase_progress(long long) override {}
    void phase_finished() override {}
    void progress(int, int) override {}
    bool stop_requested() override { return false; }
};

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void make(const std::string& path, uint8_t kind, const std::vector<uint8_t>& content,
          const std::string& outside)
{
    switch (kind % 6) {
    case 0:
        break;
    case 1:
        write_bytes(path, content);
        break;
    case 2:
        (void)!symlink(outside.c_str(), path.c_str());
        break;
    case 3:
        (void)!symlink("nowhere", path.c_str());
        break;
    case 4:
        mkfifo(path.c_str(), 0644);
        break;
    default:
        fs::create_directory(path);
        break;
    }
}

// One folder for the whole run, removed at its end.
const std::string& base_folder()
{
    static const std::string base = [] {
        char name[] = "/tmp/kestrel-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    static const bool removed_at_exit = std::atexit([] { fs::remove_all(base); }) == 0;
    (void)removed_at_exit;
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::string& base = base_folder();
    const std::string dir = base + "/dev";
    const std::string outside = base + "/outside";
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::vector<uint8_t> kept = {'k', 'e', 'e', 'p'};
    write_bytes(outside, kept);

    const size_t id_length = size - 3 < 16 ? size - 3 : 16;
    std::vector<uint8_t> status(0x8400, 0);
    std::memcpy(status.data() + 0x8000, data + 3, id_length);
    const uint8_t* rest = data + 3 + id_length;
    const size_t rest_size = size - 3 - id_length;
    std::memcpy(status.data(), rest, rest_size < 0x8000 ? rest_size : 0x8000);
    const std::vector<uint8_t> window(rest, rest + rest_size);

    make(dir + "/CMD.CMD", data[0], {}, outside);
    make(dir + "/X-BRIDGE.DMP", data[1], status, outside);
    make(dir + "/DUMP.ROM", data[2], window, outside);

    host::FixedVolumeHost fixed(host::native(), dir);
    host::set_current(&fixed);
    firmware_line_stream = nullptr;
    QuietSink sink;
    engine::info_report({}, sink);
    host::set_current(nullptr);

    if (read_bytes(outside) != kept)
        std::abort();
    return 0;
}
