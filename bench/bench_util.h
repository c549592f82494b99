// Measuring helpers shared by the benchmarks.
#pragma once

#include <cstdint>

double wall_seconds();  // monotonic
double cpu_seconds();   // this process, user + system
long peak_rss_kib();    // high-water mark of resident memory
long current_rss_kib();
