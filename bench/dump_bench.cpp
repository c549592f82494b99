// Dumps a 4 MiB flash cartridge and a 512 KiB retail cartridge on the
// simulated adapter (no latency) through the real Dump job, twice each: once
// as a known good dump (the image is a row of the job's table, so it is read
// once) and once as a cartridge nothing vouches for (read a second time to
// compare). Prints the time per MiB, the adapter volume's counters, what the
// job would cost on a real adapter (the cost model) against one read of the
// cartridge as the job made it before the second read existed, and the peak
// memory, with whether the targets are met.
#include "bench/bench_util.h"
#include "bench/cost_model.h"
#include "bench/quiet_sink.h"
#include "cart/crc32.h"
#include "device/buffers.h"
#include "device/cart_memory.h"
#include "device/discovery.h"
#include "engine/dump_job.h"
#include "engine/dump_steps.h"
#include "sim/sim_adapter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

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

struct Run {
    int result = -1;
    bool written = false;
    double wall = 0;
    double cpu = 0;
    sim::Counters counters;
};

Run run_job(sim::Adapter& adapter, const engine::DumpRequest& request, int32_t size)
{
    Run run;
    QuietSink sink;
    adapter.reset_counters();
    const double wall0 = wall_seconds();
    const double cpu0 = cpu_seconds();
    run.result = engine::error_value(engine::dump_job(request, sink));
    run.wall = wall_seconds() - wall0;
    run.cpu = cpu_seconds() - cpu0;
    run.counters = adapter.counters();
    run.written = QFileInfo(QString::fromStdString(request.path)).size() == size;
    return run;
}

// False when a dump itself failed.
bool bench(const Case& c, const QString& folder, bool* targets_met)
{
    sim::Adapter adapter(c.cart);
    fill_noise(adapter);
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);

    // One read of the cartridge as the job made it before it read twice:
    // discovery, the header window, the size probe, one pass of windows.
    adapter.reset_counters();
    find_device("NGP");
    uint8_t* const header = scratch_buffer + scratch_header_at;
    read_cart_memory(header, 1024, 0);
    const engine::DumpSize size = engine::choose_dump_size(header);
    const sim::Counters before_loop = adapter.counters();
    QuietSink quiet;
    engine::dump_windows(size.size, quiet);
    const sim::Counters one_read = adapter.counters();
    const long loop_opens = one_read.opens - before_loop.opens;

    // The image, as a row of a table of known good dumps of the bench's own.
    std::vector<DumpRow> table(dump_table, dump_table + dump_table_rows);
    DumpRow row{"ngp",
                "bench",
                "Benchmark Image",
                static_cast<uint32_t>(size.size),
                crc32_buffer(size.size, rom_buffer),
                {}};
    sha1_buffer(static_cast<size_t>(size.size), rom_buffer, row.sha1);
    table.push_back(row);

    engine::DumpRequest request;
    request.path = (folder + QStringLiteral("/bench.ngp")).toStdString();
    request.known_dumps = {table.data(), static_cast<int>(table.size())};
    const Run known = run_job(adapter, request, size.size);
    request.known_dumps = KnownDumps{};
    const Run unknown = run_job(adapter, request, size.size);
    host::set_current(nullptr);

    const double mib = size.size / 1048576.0;
    const long windows = (size.size + 4095) / 4096 + (size.size > 0x200000 ? 1 : 0);
    const double today_s = price(one_read).total();
    const double known_s = price(known.counters).total();
    const double unknown_s = price(unknown.counters).total();

    std::printf("%s: %d bytes\n", c.name, size.size);
    std::printf("  one read of the cartridge, as a dump was before the second read (cost model): %s\n",
                price_text(price(one_read)).c_str());
    std::printf(
        "    before the window loop (discovery, header, size probe): %ld opens, %ld window-file "
        "read calls; window loop: %ld window reads (opens) for %ld expected\n",
        before_loop.opens, before_loop.window_reads, loop_opens, windows);
    const struct {
        const char* what;
        const Run& run;
        int passes;
    } runs[] = {{"known good dump (read once)", known, 1},
                {"nothing vouches for it (read twice)", unknown, 2}};
    bool reads_ok = loop_opens == windows;
    bool cpu_ok = true;
    for (const auto& r : runs) {
        const sim::Counters& j = r.run.counters;
        std::printf("  %s: result %d, file %s\n", r.what, r.run.result,
                    r.run.written ? "complete" : "WRONG SIZE");
        std::printf(
            "    wall %.4f s (%.4f s/MiB), cpu %.4f s (%.4f s/MiB; USB full speed needs %.2f s/MiB)\n",
            r.run.wall, r.run.wall / mib, r.run.cpu, r.run.cpu / mib, usb_seconds_per_mib);
        std::printf(
            "    adapter volume: %ld opens, %ld uncached read calls (%ld on the window file, %ld on "
            "the status file), %ld command writes\n",
            j.opens, j.reads, j.window_reads, j.status_reads, j.command_writes);
        std::printf("    on a real adapter (cost model): %s, %.2f times one read\n",
                    price_text(price(j)).c_str(), price(j).total() / today_s);
        reads_ok = reads_ok && j.opens - before_loop.opens == r.passes * windows;
        cpu_ok = cpu_ok && r.run.cpu / mib < cpu_target_per_mib;
    }
    std::printf("  the second read costs %.1f s on a real adapter\n", unknown_s - known_s);
    std::printf("  peak memory so far: %ld KiB\n", peak_rss_kib());

    const bool known_ok = known_s <= today_s + 1e-9;
    std::printf(
        "  target a known good dump costs no more than a dump did before the second read (%.1f s "
        "against %.1f s): %s\n",
        known_s, today_s, known_ok ? "met" : "NOT MET");
    std::printf("  target one window read per 4096 bytes (+1 at 2 MiB) a pass, nothing else: %s\n",
                reads_ok ? "met" : "NOT MET");
    std::printf("  target cpu < %.3f s/MiB: %s\n", cpu_target_per_mib, cpu_ok ? "met" : "NOT MET");
    *targets_met = known_ok && reads_ok && cpu_ok;
    return known.result == 1 && known.written && unknown.result == 1 && unknown.written;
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
    std::printf("dump benchmark: %s\n", !dumped   ? "a dump FAILED"
                                        : targets ? "all targets met"
                                                  : "targets NOT met");
    return dumped ? 0 : 1;
}
