// A filesystem mounted on a folder for one test and unmounted at its end
// (Linux; mounting needs root, so a test asks mounted() and skips): a tmpfs
// of its own, or a bind mount that shows a folder somewhere else.
#pragma once

#include "host/linux/host.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/mount.h>

class TestMount {
public:
    // A tmpfs on path (made when missing) with options as mount(8) takes
    // them ("size=16k,mode=0755") and flags such as MS_RDONLY.
    TestMount(const std::string& path, const std::string& options, unsigned long flags = 0)
        : TestMount("kestrel-test", path, "tmpfs", flags, options.c_str())
    {
    }
    // What the folder from holds, shown again at path (a folder).
    static TestMount bind(const std::string& from, const std::string& path)
    {
        return TestMount(from.c_str(), path, nullptr, MS_BIND, nullptr);
    }
    ~TestMount()
    {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;

    bool mounted() const { return mounted_; }
    // Why it did not mount.
    std::string why() const { return host::errno_text(error_); }

private:
    TestMount(const char* source, const std::string& path, const char* type, unsigned long flags,
              const char* options)
        : path_(path)
    {
        std::error_code ignored;
        std::filesystem::create_directory(path_, ignored);
        mounted_ = mount(source, path_.c_str(), type, flags, options) == 0;
        error_ = mounted_ ? 0 : errno;
    }

    std::string path_;
    bool mounted_ = false;
    int error_ = 0;
};
