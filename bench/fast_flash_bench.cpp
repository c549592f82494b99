// Prices, with the cost model of a real adapter, what the fast Flash and the
// whole procedure (--full) send to the simulated adapter for each case of a
// cartridge and a new image, measured in the same run, and says whether
// each case's goal for their ratio is met. Every run must end with the
// cartridge holding the image.
#include "bench/cost_model.h"
#include "bench/quiet_sink.h"
#include "device/discovery.h"
#include "engine/flash_job.h"
#include "host/host.h"
#include "sim/sim_adapter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t cart_size = 0x400000;

std::vector<uint8_t> data_bytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
        if (b == 0xFF)
            b = 0x5A;  // data, never the erased value
    }
    return bytes;
}

struct Case {
    const char* name;
    std::vector<uint8_t> before;  // the cartridge
    std::vector<uint8_t> file;    // the image flashed
    double goal;                  // fast / full at most
};

struct Run {
    int result = -1;
    bool holds_image = false;
    sim::Counters counters;
};

Run flash(const Case& c, const std::string& path, bool full)
{
    sim::CartConfig cart = sim::flash_cart();
    cart.erase_reads = 1;  // the cost model prices the erase, not the polls
    sim::Adapter adapter(cart);
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);
    adapter.load_memory(c.before.data(), c.before.size());
    adapter.reset_counters();

    QuietSink sink;
    Run run;
    engine::FlashRequest request;
    request.path = path;
    request.full = full;
    run.result = engine::error_value(engine::flash_job(request, sink));
    run.counters = adapter.counters();
    const std::vector<uint8_t> memory = adapter.memory_copy(0, static_cast<uint32_t>(c.file.size()));
    run.holds_image = memory == c.file;
    host::set_current(nullptr);
    return run;
}

}  // namespace

int main()
{
    firmware_line_stream = nullptr;  // the adapter scan's debug line
    std::error_code ec;
    const std::string path =
        (std::filesystem::temp_directory_path(ec) / "kestrel-fast-flash-bench.ngc").string();

    const std::vector<uint8_t> a = data_bytes(cart_size, 1);
    std::vector<uint8_t> a_changed = a;
    a_changed[0x123456] ^= 0x01;  // one byte in the middle of chip 0
    std::vector<uint8_t> padded = data_bytes(cart_size, 3);
    std::fill(padded.begin() + 0x100000, padded.end(), 0xFF);
    const std::vector<uint8_t> erased(cart_size, 0xFF);
    // A 1 MiB build on an otherwise erased cartridge, and the next build,
    // which keeps it and grows by 1 MiB.
    std::vector<uint8_t> build = erased;
    std::copy(a.begin(), a.begin() + 0x100000, build.begin());
    std::vector<uint8_t> grown(a.begin(), a.begin() + 0x200000);

    const Case cases[] = {
        {"a different 4 MiB image -> new 4 MiB image", a, data_bytes(cart_size, 2), 1.02},
        {"a different 4 MiB image -> 1 MiB of data then 3 MiB of 0xFF", a, padded, 0.50},
        {"image A -> image A with one byte changed", a, a_changed, 0.12},
        {"image A -> image A", a, a, 0.10},
        {"an erased cartridge -> new 4 MiB image", erased, data_bytes(cart_size, 4), 0.66},
        {"a 1 MiB build -> the build grown by 1 MiB into erased space", build, grown, 0.40},
    };

    std::printf(
        "Fast Flash against the whole procedure (--full), priced with the cost model of a real adapter\n");
    bool all_met = true;
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        const Run fast = flash(c, path, false);
        const Run full = flash(c, path, true);
        const Price fast_price = price(fast.counters);
        const Price full_price = price(full.counters);
        const double ratio = fast_price.total() / full_price.total();
        const bool ok = fast.result == 1 && full.result == 1 && fast.holds_image && full.holds_image;
        const bool met = ok && ratio <= c.goal;
        std::printf("\n%s\n", c.name);
        long erased = 0;
        for (long e : fast.counters.sector_erases)
            erased += e;
        std::printf("  fast: %s, %ld sectors erased\n", price_text(fast_price).c_str(), erased);
        std::printf("  full: %s\n", price_text(full_price).c_str());
        if (!ok)
            std::printf("  a run failed or left the cartridge without the image (fast %d, full %d)\n",
                        fast.result, full.result);
        std::printf("  fast / full: %.2f (goal at most %.2f): %s\n", ratio, c.goal, met ? "met" : "NOT MET");
        all_met = all_met && met;
    }
    std::remove(path.c_str());
    std::printf("\ngoals: %s\n", all_met ? "all met" : "NOT all met");
    return 0;
}
