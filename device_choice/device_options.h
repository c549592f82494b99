// The --device DIR and --simulate[=CART] choices shared by the window and
// the command-line front end.
#pragma once

#include <string>

struct DeviceOptions {
    std::string device_dir;     // --device DIR: use this volume, no scan
    bool simulate = false;      // --simulate
    std::string simulate_cart;  // --simulate=CART: virtual cartridge file
};

// Installs the host the options ask for (native, fixed volume or simulated
// adapter) as host::current() for the rest of the process. False with a
// message in *error when that is impossible (for instance an unreadable
// CART file).
bool apply_device_options(const DeviceOptions& options, std::string* error);

// After apply_device_options with --simulate=CART: whether CART is only
// read, so that what is written to the cartridge stays in memory until the
// program ends, and why: the simulator did not make it, or the system's
// reason it cannot be written. The fronts say so before any job.
struct SimulatedCartReadOnly {
    bool only_read = false;
    bool made_by_simulator = false;
    std::string path;
    std::string reason;
};
SimulatedCartReadOnly simulated_cart_read_only();

// Takes --device DIR, --device=DIR, --simulate and --simulate=CART out of
// argv (argc and argv are updated, argv[argc] stays nullptr) and stores them
// in *out. Scanning stops at "--". False with a usage message in *error when
// a folder or file name is missing or both choices are given.
bool take_device_options(int& argc, char** argv, DeviceOptions* out, std::string* error);
