// Output files with no name until they are finished (O_TMPFILE): a job
// killed at any moment leaves nothing in the target folder; where the
// system has no such files, the named temporary file it leaves is removed
// by the next output file there once it is stale, and never while its job
// runs.
#include "host/linux/host.h"
#include "host/new_file.h"
#include "support/output_steps.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

// In a child process: an output file made for target and given its room,
// then the process killed (no destructor runs), as a dump killed mid-read.
void killed_while_writing(const std::string& target, bool in_folder)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string reason;
        std::unique_ptr<host::OutputFile> out =
            host::current().create_output(target, in_folder, std::string(), &reason);
        if (out)
            out->reserve(4 << 20, &reason);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

struct NamedTempFiles {
    NamedTempFiles() { host::test_only_named_temp_files = true; }
    ~NamedTempFiles() { host::test_only_named_temp_files = false; }
};

TEST(UnnamedOutput, AKilledJobLeavesNothing)
{
    for (const bool in_folder : {false, true}) {
        SCOPED_TRACE(in_folder);
        TempDir dir;
        killed_while_writing(in_folder ? dir.path() : dir.file("out.ngc"), in_folder);
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});

        // While it is made, the folder shows nothing either; once published
        // it holds the image under its name alone.
        std::string reason;
        std::unique_ptr<host::OutputFile> out =
            host::current().create_output(dir.file("out.ngc"), false, std::string(), &reason);
        ASSERT_TRUE(out) << reason;
        ASSERT_TRUE(out->reserve(4096, &reason)) << reason;
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
        const std::vector<uint8_t> image(3000, 0x5A);
        ASSERT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
        bool taken = false;
        ASSERT_TRUE(out->publish_new("out.ngc", &taken, &reason)) << reason;
        out.reset();
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngc"});
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(dir.file("out.ngc"), &back));
        EXPECT_EQ(back, image);
    }
}

TEST(UnnamedOutput, WithoutThemAKilledJobsFileGoesOnceStale)
{
    NamedTempFiles named;
    TempDir dir;
    killed_while_writing(dir.file("out.ngc"), false);
    const std::vector<std::string> left = list_dir(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(host::is_temp_file_name(left[0])) << left[0];

    // Fresh, it may still be a running job's: kept.
    std::string reason;
    std::unique_ptr<host::OutputFile> running =
        host::current().create_output(dir.file("a.ngc"), false, std::string(), &reason);
    ASSERT_TRUE(running) << reason;
    EXPECT_EQ(list_dir(dir.path()).size(), 2u);

    // Stale: the next output file removes it, but not the running job's,
    // however old, since that job holds it.
    ASSERT_TRUE(make_stale(dir.file(left[0])));
    for (const std::string& name : list_dir(dir.path()))
        ASSERT_TRUE(make_stale(dir.file(name)));
    std::unique_ptr<host::OutputFile> next =
        host::current().create_output(dir.file("b.ngc"), false, std::string(), &reason);
    ASSERT_TRUE(next) << reason;
    const std::vector<std::string> now = list_dir(dir.path());
    EXPECT_EQ(now.size(), 2u);
    for (const std::string& name : now)
        EXPECT_NE(name, left[0]);
    running.reset();
    next.reset();
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

}  // namespace
