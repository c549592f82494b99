// What the kestrel-cli tests share: rules, tails and the paths of a table row.
#pragma once

#include "cli_runner.h"
#include "support/test_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli_test {

inline const std::string rule(40, '-');

inline std::vector<uint8_t> erased(size_t n)
{
    return std::vector<uint8_t>(n, 0xFF);
}

// The last n lines of a run's standard output.
inline std::vector<std::string> tail(const CliRun& run, size_t n)
{
    std::vector<std::string> lines = run.lines();
    if (lines.size() > n)
        lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
    return lines;
}

inline std::string describe(const CliRun& run)
{
    return "exit " + std::to_string(run.exit_code) + ", signal " + std::to_string(run.signal) +
           "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

// Replaces the placeholders of a table row with this test's paths.
inline std::vector<std::string> with_paths(std::vector<std::string> args, const TempDir& dir)
{
    for (auto& a : args) {
        const auto put = [&](const std::string& key, const std::string& value) {
            const size_t at = a.find(key);
            if (at != std::string::npos)
                a.replace(at, key.size(), value);
        };
        put("{dir}", dir.path());
        put("{empty}", dir.file("empty-volume"));
        put("{cart}", dir.file("cart.bin"));
    }
    return args;
}

}  // namespace cli_test
