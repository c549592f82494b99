// The temporary files a killed job leaves: the next output file made in the
// same folder removes those of this program that are old and held by no
// running job, and nothing else, however much it looks like one.
#include "host/host.h"
#include "host/new_file.h"
#include "support/output_steps.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "host/win32/api.h"
#include "host/win32/text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Holds the file at path as a running job would, until destroyed.
class Held {
public:
    explicit Held(const std::string& path)
    {
#ifdef _WIN32
        // Open without sharing the right to delete, as a job's file is.
        stream_ = std::make_unique<std::ofstream>(host::stream_path(path), std::ios::app);
#else
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0)
            flock(fd_, LOCK_EX);
#endif
    }
    ~Held()
    {
#ifndef _WIN32
        if (fd_ >= 0)
            close(fd_);
#endif
    }

private:
#ifdef _WIN32
    std::unique_ptr<std::ofstream> stream_;
#else
    int fd_ = -1;
#endif
};

TEST(StaleTempFiles, OnlyOurOwnOldUnheldOnesAreRemoved)
{
    const std::string ours = ".kestrel-abcdEF012345.tmp";
    EXPECT_TRUE(host::is_temp_file_name(ours));
    EXPECT_TRUE(host::is_temp_file_name(host::temp_file_name()));
    const struct Case {
        const char* what;
        std::string name;
        bool old;
        bool held;
        bool folder;
        bool removed;
    } cases[] = {
        {"ours, old", ours, true, false, false, true},
        {"ours, fresh", ours, false, false, false, false},
        {"ours, old, held by a running job", ours, true, true, false, false},
        {"a folder named like ours", ours, true, false, true, false},
        {"an older program's name", ".kestrel-ab12CD", true, false, false, false},
        {"one letter short", ".kestrel-abcdEF01234.tmp", true, false, false, false},
        {"something after it", ours + ".bak", true, false, false, false},
        {"no dot before it", "kestrel-abcdEF012345.tmp", true, false, false, false},
        {"not a letter or digit", ".kestrel-abcdEF01234-.tmp", true, false, false, false},
        {"another suffix", ".kestrel-abcdEF012345.ngc", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file(c.name);
        if (c.folder) {
            fs::create_directory(host::stream_path(path));
        } else {
            ASSERT_TRUE(write_file(path, std::vector<uint8_t>(4096, 0)));
        }
        if (c.old) {
            ASSERT_TRUE(make_stale(path));
        }
        std::unique_ptr<Held> held = c.held ? std::make_unique<Held>(path) : nullptr;

        std::string reason;
        const std::unique_ptr<host::OutputFile> out =
            host::current().create_output(dir.file("out.ngc"), false, std::string(), &reason);
        ASSERT_TRUE(out) << reason;
        EXPECT_EQ(fs::exists(host::stream_path(path)), !c.removed);
        held.reset();
    }
}

}  // namespace
