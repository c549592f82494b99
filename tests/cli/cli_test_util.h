// What the kestrel-cli tests share: rules, tails, the paths of a table row
// and a batch of dumps into a folder.
#pragma once

#include "cli_runner.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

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

// The question dump --each asks between cartridges.
inline const std::string next_prompt =
#ifdef _WIN32
    "Insert the next cartridge and press Enter (Ctrl-Z and Enter to finish).";
#else
    "Insert the next cartridge and press Enter (Ctrl-D to finish).";
#endif

// "3D Engine V2 (PD)", 32 KiB, quick even when slowed down: the game
// database knows its header's CRC-32, and with known_image its image's too,
// so that a dump of it into a folder is named after it. Each seed gives
// another image under that header.
inline std::vector<uint8_t> small_cartridge(uint32_t seed, bool known_image = false)
{
    const uint32_t image_crc = 0x0d47aa91;
    return cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73,
                      known_image ? &image_crc : nullptr, seed);
}
// The name a dump of the known image takes in a folder.
inline const std::string known_cartridge_file = "3D Engine V2 (PD).ngc";

// dump --each into a folder of its own, from a simulated cartridge.
struct Batch {
    TempDir dir;
    const std::string cart = dir.file("cart.bin");
    const std::string backups = dir.file("backups");
    Batch() { std::filesystem::create_directory(backups); }
    CliCall call() const { return cli_call({"--simulate=" + cart, "dump", "--each", backups}); }
};

#ifndef _WIN32
// The call made through setpriv (util-linux) with these options, to run
// kestrel-cli with fewer powers than this process; false when there is no
// setpriv.
inline bool through_setpriv(CliCall* call, std::vector<std::string> options)
{
    if (access("/usr/bin/setpriv", X_OK) != 0)
        return false;
    options.push_back(cli_path());
    options.insert(options.end(), call->args.begin(), call->args.end());
    call->args = options;
    call->exe = "/usr/bin/setpriv";
    return true;
}
#endif

}  // namespace cli_test
