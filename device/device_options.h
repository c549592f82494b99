// The --device DIR and --simulate[=CART] choices shared by the window and
// the command-line front end.
#pragma once

#include <string>

struct DeviceOptions {
    std::string device_dir;      // --device DIR: use this volume, no scan
    bool simulate = false;       // --simulate
    std::string simulate_cart;   // --simulate=CART: virtual cartridge file
};

// Installs the host the options ask for (native, fixed volume or simulated
// adapter) as host::current() for the rest of the process. False with a
// message in *error when that is impossible (for instance an unreadable
// CART file).
bool apply_device_options(const DeviceOptions& options, std::string* error);
