// What a test needs to start a Windows program under wine: its path, its
// command line and its environment.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// A path of the Linux side as wine shows it (/ is drive Z:).
std::string wine_path(const std::string& linux_path);

// exe and args as one command line that CommandLineToArgvW reads back
// as they are: each in quotes, the backslashes before a quote (and before
// the closing quote) doubled.
std::wstring command_line(const std::string& exe, const std::vector<std::string>& args);

// The test's environment, without a latency left over from outside, and
// the call's NAME=VALUE additions: a block of strings ending in two zeros.
std::wstring environment_block(const std::vector<std::string>& extra);

}  // namespace test_support
