// Soak: a thousand Info, Dump and Flash jobs in a row on the simulated
// adapter, in a seeded random order, a third of the Dumps and Flashes
// stopped at a random step, through the same workers and report as the
// window. Prints the resident memory at the start and at the end (and on
// the way) and every run that went wrong, then "memory steady" or "memory
// grew". Exit status 1 on any failure or growth.
//
//   kestrel-soak [JOBS [SEED [KINDS]]]   (defaults 1000, 1 and "idf")
// KINDS picks the jobs from Info (i), Dump (d) and Flash (f), to find which
// one a growth comes from.
#include "bench/bench_util.h"
#include "sim/sim_adapter.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/info_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int job_bound_ms = 30000;
constexpr uint32_t flash_image_size = 0x10000;
// Memory may wobble by what the allocator keeps (a few tens of KiB); a
// leak of half a KiB a job shows as more than this over a thousand jobs.
constexpr long growth_allowance_kib = 384;

std::vector<uint8_t> noise(size_t n, uint32_t seed, bool no_ff)
{
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(gen());
        if (no_ff && b == 0xFF)
            b = 0x7E;
    }
    return bytes;
}

// A header the database knows by catalog number, so that Info names a game.
void put_header(std::vector<uint8_t>& image)
{
    const char licence[] = " LICENSED BY SNK CORPORATION";
    std::memcpy(image.data(), licence, sizeof licence - 1);
    image[0x20] = 7;
    image[0x21] = 0;
    image[0x23] = 0x10;
    std::memcpy(image.data() + 0x24, "SOAK TEST   ", 12);
}

std::vector<uint8_t> file_bytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

// One run of a worker; stop_after > 0 presses Stop right after that many
// progress signals (on the worker's thread, as a click lands between steps).
template <class Worker>
int run_worker(Worker& worker, const QString& file, int stop_after, bool* stopped)
{
    std::atomic<int> progress{0};
    std::atomic<bool> pressed{false};
    int result = -1;
    int results = 0;
    QEventLoop loop;
    QObject context;
    QObject::connect(
        &worker, &Worker::set_progress, &context,
        [&](int, int) {
            if (stop_after > 0 && ++progress == stop_after) {
                pressed = true;
                worker.canceled();
            }
        },
        Qt::DirectConnection);
    QObject::connect(&worker, &Worker::error, &context, [&](int err) {
        result = err;
        ++results;
    });
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(job_bound_ms);
    worker.file_name = file;
    worker.start();
    loop.exec();
    if (!worker.wait(job_bound_ms))
        return -2;
    QCoreApplication::processEvents();
    *stopped = pressed;
    return results == 1 ? result : -3;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int jobs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const std::string kinds = argc > 3 ? argv[3] : "idf";
    std::vector<int> pool;
    for (char k : kinds)
        if (const char* at = std::strchr("idf", k))
            pool.push_back(static_cast<int>(at - "idf"));
    if (pool.empty()) {
        std::printf("KINDS is made of i, d and f\n");
        return 2;
    }
    std::mt19937 gen(seed);

    // Flash and Info on a flash cartridge; Dump on a 4-Mbit retail one, whose
    // size the chip tells.
    sim::Adapter flash_cart(sim::flash_cart(0x85));
    sim::SimHost flash_host(flash_cart);
    sim::Adapter retail(sim::retail_cart(0x80000, 0x98, 0xAB));
    sim::SimHost retail_host(retail);
    std::vector<uint8_t> retail_memory = noise(0x80000, seed + 1, false);
    put_header(retail_memory);
    retail.load_memory(retail_memory.data(), retail_memory.size());

    QTemporaryDir dir;
    const QString rom = dir.filePath("game.ngp");
    const QString out = dir.filePath("copy.ngp");
    std::vector<uint8_t> image = noise(flash_image_size, seed, true);
    put_header(image);
    {
        QFile f(rom);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(image.data()),
                                                     image.size()) != static_cast<qint64>(image.size())) {
            std::printf("cannot write %s\n", qPrintable(rom));
            return 1;
        }
    }

    flash_cart.load_memory(image.data(), image.size());

    FlashThread flash;
    DumpThread dump;
    int counts[3] = {0, 0, 0};
    int stops = 0;
    int failures = 0;
    long start_rss = 0;
    const int warm_up = std::min(30, jobs / 10);
    const double t0 = wall_seconds();
    std::printf("Soak: %d jobs, seed %u\n", jobs, seed);
    std::printf("  rss at launch: %ld KiB\n", current_rss_kib());

    for (int n = 0; n < jobs; ++n) {
        if (n == warm_up) {
            start_rss = current_rss_kib();
            std::printf("  rss at start (after %d jobs): %ld KiB\n", n, start_rss);
        }
        const int kind = pool[gen() % pool.size()];
        const bool stop = kind != 0 && gen() % 3 == 0;
        ++counts[kind];
        std::string failure;
        if (kind == 0) {
            host::set_current(&flash_host);
            QStringList lines;
            const bool complete = info_report([&lines](const QString& l) { lines << l; });
            if (!complete || !lines.contains(QStringLiteral("System: Color")))
                failure = "Info report incomplete: " + lines.join(QStringLiteral(" | ")).toStdString();
        } else if (kind == 1) {
            host::set_current(&retail_host);
            QFile::remove(out);
            bool stopped = false;
            const int windows = 0x80000 / 4096;
            const int r = run_worker(dump, out, stop ? 1 + static_cast<int>(gen() % windows) : 0, &stopped);
            stops += stopped;
            const bool has_file = QFile::exists(out);
            if (r == 1 && file_bytes(out) != retail_memory)
                failure = "Dump succeeded with a wrong image";
            else if (r == 0 && (!stopped || has_file))
                failure = stopped ? "stopped Dump left a file" : "Dump failed";
            else if (r < 0)
                failure = "Dump did not end with one result (" + std::to_string(r) + ")";
            if (QDir(dir.path()).entryList(QDir::Files).size() != (has_file ? 2 : 1))
                failure += " (stray files)";
        } else {
            host::set_current(&flash_host);
            bool stopped = false;
            // Erase (2 steps), program (1), read back (16): 21 progress pairs or so.
            const int r = run_worker(flash, rom, stop ? 1 + static_cast<int>(gen() % 20) : 0, &stopped);
            stops += stopped;
            if (r == 1 && flash_cart.memory_copy(0, flash_image_size) != image)
                failure = "Flash succeeded, but the cartridge does not hold the image";
            else if (r == 0 && !stopped)
                failure = "Flash failed";
            else if (r < 0)
                failure = "Flash did not end with one result (" + std::to_string(r) + ")";
            // A stopped Flash leaves the cartridge half written; the next
            // Info must still name the game, so put it back.
            if (r != 1) {
                host::set_current(&flash_host);
                const int again = run_worker(flash, rom, 0, &stopped);
                if (again != 1)
                    failure += " (and the next Flash failed)";
            }
        }
        if (!failure.empty()) {
            ++failures;
            std::printf("  job %d: %s\n", n, failure.c_str());
        }
        if ((n + 1) % 250 == 0)
            std::printf("  rss after %d jobs: %ld KiB\n", n + 1, current_rss_kib());
    }
    host::set_current(nullptr);

    const long end_rss = current_rss_kib();
    const double seconds = wall_seconds() - t0;
    std::printf("  jobs: %d Info, %d Dump, %d Flash; %d stopped; %.1f s\n", counts[0], counts[1], counts[2],
                stops, seconds);
    std::printf("  rss at end: %ld KiB (%+ld KiB since the start, %.2f KiB a job)\n", end_rss,
                end_rss - start_rss, jobs > warm_up ? double(end_rss - start_rss) / (jobs - warm_up) : 0.0);
    std::printf("  failures: %d\n", failures);
    const bool grew = end_rss - start_rss > growth_allowance_kib;
    std::printf("%s\n", grew ? "memory grew" : "memory steady");
    return failures == 0 && !grew ? 0 : 1;
}
