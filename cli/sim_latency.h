// A slower simulated adapter, for trying out Ctrl-C and the progress bar on
// a simulated cartridge that is otherwise read in a blink.
#pragma once

#include "device/device_options.h"

// With --simulate and KESTREL_SIM_LATENCY_US set to a positive number of
// microseconds, every file operation on the simulated adapter waits that long
// first. Call after apply_device_options. Does nothing for a real adapter.
void apply_sim_latency(const DeviceOptions& options);
