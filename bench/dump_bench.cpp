// Dumps a 4 MiB flash cartridge and a 512 KiB retail cartridge on the
// simulated adapter (no latency) through the real DumpThread, and prints the
// time per MiB, the adapter volume's counters and the peak memory, with
// whether the targets are met.
#include "bench/bench_util.h"
#include "bench/cost_model.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "device/discovery.h"
#include "engine/dump_job.h"
#include "jobs/dump_thread.h"
#include "sim/sim_adapter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <random>

namespace {

// USB full speed moves about 1 MB/s; the job's own CPU time for a MiB must
// stay well under a tenth of that.
constexpr double usb_seconds_per_mib = 1048576.0 / 1e6;
constexpr double cpu_target_per_mib = usb_seconds_per_mib / 10;

struct Case {
    const char* name;
    sim::CartConfig cart;
};

sim::CartConfig retail_512k()
{
    sim::CartConfig c;
    c.kind = sim::CartKind::retail;
    c.manufacturer = 0x98;
    c.device = 0xAB;
    c.chip_size = 0x80000;
    return c;
}

void fill_noise(sim::Adapter& adapter)
{
    std::mt19937 gen(42);
    std::vector<uint8_t>& m = adapter.memory();
    std::vector<uint8_t> bytes(m.size());
    for (auto& b : bytes)
        b = static_cast<uint8_t>(gen());
    bytes[0] = 0;  // no header the database could know
    adapter.load_memory(bytes.data(), bytes.size());
}

// Runs the job once; returns its result (-1 when it did not end in time).
int run_job(DumpThread& thread, const QString& file)
{
    int result = -1;
    QEventLoop loop;
    QObject::connect(&thread, &DumpThread::error, &loop, [&result](int err) { result = err; });
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    thread.file_name = file;
    thread.start(QThread::NormalPriority);
    loop.exec();
    thread.wait();
    QCoreApplication::sendPostedEvents();
    return result;
}

// False when the dump itself failed.
bool bench(const Case& c, const QString& folder, bool* targets_met)
{
    sim::Adapter adapter(c.cart);
    fill_noise(adapter);
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);

    // What the job does before its window loop: discovery, the header
    // window and the size probe.
    adapter.reset_counters();
    find_device("NGP");
    read_cart_window(scratch_buffer, 1024, 0);
    const engine::DumpSize size = engine::choose_dump_size(scratch_buffer);
    const sim::Counters before_loop = adapter.counters();

    DumpThread thread;
    const QString file = folder + QStringLiteral("/bench.ngp");
    adapter.reset_counters();
    const double wall0 = wall_seconds();
    const double cpu0 = cpu_seconds();
    const int result = run_job(thread, file);
    const double wall = wall_seconds() - wall0;
    const double cpu = cpu_seconds() - cpu0;
    const sim::Counters job = adapter.counters();
    host::set_current(nullptr);

    const double mib = size.size / 1048576.0;
    const long windows = (size.size + 4095) / 4096 + (size.size > 0x200000 ? 1 : 0);
    const long loop_opens = job.opens - before_loop.opens;
    const long loop_window_reads = job.window_reads - before_loop.window_reads;
    const bool written = QFileInfo(file).size() == size.size;

    std::printf("%s: %d bytes, result %d, file %s\n", c.name, size.size, result,
                written ? "complete" : "WRONG SIZE");
    std::printf("  wall %.4f s (%.4f s/MiB), cpu %.4f s (%.4f s/MiB; USB full speed needs %.2f s/MiB)\n",
                wall, wall / mib, cpu, cpu / mib, usb_seconds_per_mib);
    std::printf("  adapter volume, whole job: %ld opens, %ld uncached read calls (%ld on the window "
                "file, %ld on the status file), %ld command writes\n",
                job.opens, job.reads, job.window_reads, job.status_reads, job.command_writes);
    std::printf("  before the window loop (discovery, header, size probe): %ld opens, %ld window-file "
                "read calls\n",
                before_loop.opens, before_loop.window_reads);
    std::printf("  window loop: %ld window reads (opens) for %ld expected, %ld read calls on the "
                "window file\n",
                loop_opens, windows, loop_window_reads);
    std::printf("  on a real adapter (cost model), whole job: %s\n", price_text(price(job)).c_str());
    std::printf("  peak memory so far: %ld KiB\n", peak_rss_kib());

    const bool reads_ok = loop_opens == windows;
    const bool cpu_ok = cpu / mib < cpu_target_per_mib;
    std::printf("  target one window read per 4096 bytes (+1 at 2 MiB), nothing else: %s\n",
                reads_ok ? "met" : "NOT MET");
    std::printf("  target cpu < %.3f s/MiB: %s\n", cpu_target_per_mib, cpu_ok ? "met" : "NOT MET");
    *targets_met = reads_ok && cpu_ok;
    return result == 1 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const Case cases[] = {
        {"4 MiB flash cartridge", sim::CartConfig{}},
        {"512 KiB retail cartridge", retail_512k()},
    };
    bool dumped = true;
    bool targets = true;
    for (const Case& c : cases) {
        bool met = false;
        dumped = bench(c, folder.path(), &met) && dumped;
        targets = targets && met;
    }
    std::printf("dump benchmark: %s\n", !dumped ? "a dump FAILED"
                                      : targets ? "all targets met"
                                                : "targets NOT met");
    return dumped ? 0 : 1;
}
