// take_device_options on any argument vector: no crash; on success argv
// keeps the other words, in order, and stays null-terminated; on failure it
// is left as it was.
#include "device_choice/device_options.h"
#include "fuzz_argv.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArgv args(data, size);
    const std::vector<char*> before = args.pointers;
    int argc = args.argc;
    DeviceOptions options;
    std::string error;
    const bool ok = take_device_options(argc, args.argv(), &options, &error);
    if (!ok) {
        if (argc != args.argc || args.pointers != before || error.empty())
            std::abort();
        return 0;
    }
    if (argc < 1 || argc > args.argc || args.argv()[argc] != nullptr)
        std::abort();
    if (!options.device_dir.empty() && options.simulate)
        std::abort();
    // The words left are a subsequence of the words given.
    size_t at = 1;
    for (int i = 1; i < argc; ++i) {
        while (at < before.size() - 1 && before[at] != args.argv()[i])
            ++at;
        if (at >= before.size() - 1)
            std::abort();
        ++at;
    }
    return 0;
}
