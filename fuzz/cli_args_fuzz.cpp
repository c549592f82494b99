// The command-line front end's parser on any argument vector: no crash; a
// usage error always comes with its message; a dump or flash always with a
// file name.
#include "cli/command_line.h"
#include "fuzz_argv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArgv args(data, size);
    int argc = args.argc;
    CliRequest request;
    engine::Line error;
    if (!parse_command_line(argc, args.argv(), &request, &error)) {
        if (engine::render(error).empty())
            std::abort();
        return 0;
    }
    if ((request.command == CliCommand::dump || request.command == CliCommand::flash) && request.file.empty())
        std::abort();
    return 0;
}
