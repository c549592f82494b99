// Installing the host that the device choices ask for.
#include "device_choice/device_options.h"

#include "host/fixed_volume_host.h"
#include "host/host.h"
#include "sim/sim_adapter.h"

#include <cstdlib>
#include <memory>

namespace {

// KESTREL_SIM_LATENCY_US slows every operation on the simulated adapter's
// volume by that many microseconds, so that progress and Stop can be watched
// (and tested) on cartridges that are otherwise read in a blink; up to a
// minute an operation, as an adapter that stops answering.
uint32_t sim_latency_from_environment()
{
    const char* text = std::getenv("KESTREL_SIM_LATENCY_US");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const unsigned long us = std::strtoul(text, &end, 10);
    if (*end != '\0' || us > 60000000)
        return 0;
    return static_cast<uint32_t>(us);
}

// KESTREL_SIM_WEAK_CELL=ADDRESS[:N] gives the simulated cartridge a weak
// cell at ADDRESS (hexadecimal, a cartridge address): its bits take only on
// the N-th programming (2 unless given), so that a Flash's extra tries can
// be watched. Anything else gives none.
std::vector<sim::WeakCell> sim_weak_cells_from_environment()
{
    const char* text = std::getenv("KESTREL_SIM_WEAK_CELL");
    if (!text || !*text)
        return {};
    char* end = nullptr;
    const unsigned long address = std::strtoul(text, &end, 16);
    if (end == text || address >= 0x400000)
        return {};
    unsigned long takes_on = 2;
    if (*end == ':') {
        const char* n = end + 1;
        takes_on = std::strtoul(n, &end, 10);
        if (end == n || takes_on < 1 || takes_on > 100)
            return {};
    }
    if (*end != '\0')
        return {};
    return {{static_cast<uint32_t>(address), 0xFF, static_cast<int>(takes_on)}};
}

// The official cartridges --simulate=CART names instead of a file (a file
// of such a name is given as ./official).
struct OfficialChoice {
    const char* name;
    uint32_t chip_size;
};
const OfficialChoice official_choices[] = {
    {"official", 0x200000},
    {"official-16mbit", 0x200000},
    {"official-8mbit", 0x100000},
    {"official-4mbit", 0x80000},
};

uint32_t official_chip_size(const std::string& cart)
{
    for (const OfficialChoice& c : official_choices)
        if (cart == c.name)
            return c.chip_size;
    return 0;
}

// KESTREL_SIM_STALL_AFTER_OPS=N: the simulated adapter stops answering
// after N operations (each one more takes a minute), for the tests of a
// program stuck in a call.
long sim_stall_from_environment()
{
    const char* text = std::getenv("KESTREL_SIM_STALL_AFTER_OPS");
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return *end == '\0' && n >= 0 ? n : -1;
}

// The installed hosts live until the process ends: a job may still be using
// them while static objects are being destroyed. A later call replaces them
// only after the new host is installed.
std::unique_ptr<host::FixedVolumeHost>* fixed_host = new std::unique_ptr<host::FixedVolumeHost>;
std::unique_ptr<sim::Adapter>* sim_adapter = new std::unique_ptr<sim::Adapter>;
std::unique_ptr<sim::SimHost>* sim_host = new std::unique_ptr<sim::SimHost>;
SimulatedCartReadOnly* cart_read_only = new SimulatedCartReadOnly;

}  // namespace

bool apply_device_options(const DeviceOptions& options, std::string* error)
{
    if (!options.device_dir.empty() && options.simulate) {
        if (error)
            *error = "--device and --simulate cannot be used together";
        return false;
    }

    *cart_read_only = SimulatedCartReadOnly();
    if (options.simulate) {
        auto adapter = std::make_unique<sim::Adapter>(sim::flash_cart());
        if (const uint32_t official = official_chip_size(options.simulate_cart)) {
            sim::load_official_demo(*adapter, official);
        } else if (!options.simulate_cart.empty()) {
            std::string why;
            if (!adapter->attach_cart_file(options.simulate_cart, &why)) {
                if (error)
                    *error = why;
                return false;
            }
            const sim::Adapter::CartFileUse use = adapter->cart_file_use();
            if (!use.written)
                *cart_read_only = {true, use.made_by_simulator, options.simulate_cart, use.reason};
        } else {
            std::vector<uint8_t> image = sim::demo_cart_image();
            adapter->load_memory(image.data(), image.size(), 0);
        }
        adapter->faults.latency_us = sim_latency_from_environment();
        adapter->faults.weak = sim_weak_cells_from_environment();
        adapter->faults.stall_after_ops = sim_stall_from_environment();
        auto h = std::make_unique<sim::SimHost>(*adapter);
        host::set_current(h.get());
        *sim_host = std::move(h);
        *sim_adapter = std::move(adapter);
        return true;
    }

    if (!options.device_dir.empty()) {
        auto h = std::make_unique<host::FixedVolumeHost>(host::native(), options.device_dir);
        host::set_current(h.get());
        *fixed_host = std::move(h);
        return true;
    }

    host::set_current(nullptr);
    return true;
}

SimulatedCartReadOnly simulated_cart_read_only()
{
    return *cart_read_only;
}
