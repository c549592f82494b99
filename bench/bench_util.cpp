/*
 * Reads elapsed time from a clock with an arbitrary start, so two calls must be subtracted, and
 * memory figures from Linux's process status text.
 */
#include "bench/bench_util.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

double wall_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double cpu_seconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The key carries its colon; stol skips the padding and stops before the unit.
static long status_field_kib(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

long peak_rss_kib()
{
    return status_field_kib("VmHWM:");
}
long current_rss_kib()
{
    return status_field_kib("VmRSS:");
}
