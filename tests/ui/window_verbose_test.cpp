// The adapter's firmware line ("FW:...") reaches the window program's
// standard output only when asked for: --verbose or KESTREL_VERBOSE.
#include "device/discovery.h"
#include "ui/options.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs read_window_options over a made-up command line and returns the stream it left in the
// global firmware_line_stream, which is cleared before and after so that one case cannot leak into
// the next. The test varies the flag and the environment variable, and unsets the variable first
// and last because it belongs to the whole process.
std::FILE* stream_after(std::vector<std::string> args)
{
    firmware_line_stream = nullptr;
    args.insert(args.begin(), "kestrel");
    // These pointers lead into the strings of args, so args must not change once this is filled.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(read_window_options(argc, argv.data(), err), -1);
    std::fclose(err);
    std::FILE* chosen = firmware_line_stream;
    firmware_line_stream = nullptr;
    return chosen;
}

TEST(WindowVerbose, TheFirmwareLineIsPrintedOnlyWhenAskedFor)
{
    qunsetenv("KESTREL_VERBOSE");
    EXPECT_EQ(stream_after({}), nullptr);
    EXPECT_EQ(stream_after({"--verbose"}), stdout);
    for (const char* value : {"1", "yes"}) {
        qputenv("KESTREL_VERBOSE", QByteArray(value));
        EXPECT_EQ(stream_after({}), stdout) << value;
    }
    // Set but empty, or "0", counts the same as unset.
    for (const char* value : {"", "0"}) {
        qputenv("KESTREL_VERBOSE", QByteArray(value));
        EXPECT_EQ(stream_after({}), nullptr) << value;
    }
    qunsetenv("KESTREL_VERBOSE");
}

}  // namespace
