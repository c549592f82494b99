// The device choices on the command line.
#include "device_choice/device_options.h"

#include <cstring>
#include <vector>

namespace {

// Always false, so a caller can report and fail in one statement; error may be null.
bool set_error(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

// Words that are not device choices collect in kept and are written back at the end. On failure
// *out also keeps its old value.
bool take_device_options(int& argc, char** argv, DeviceOptions* out, std::string* error)
{
    DeviceOptions found;
    if (argc < 1) {
        *out = found;
        return true;
    }
    bool device_given = false;
    // argv is changed only when the whole line is understood.
    std::vector<char*> kept;
    int i = 1;
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--device") == 0) {
            // "--device --simulate" is a missing folder, not a folder named so.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0)
                return set_error(error, "--device needs the folder of the adapter volume: --device DIR");
            found.device_dir = argv[++i];
            device_given = true;
        } else if (std::strncmp(arg, "--device=", 9) == 0) {
            if (arg[9] == '\0')
                return set_error(error, "--device needs the folder of the adapter volume: --device=DIR");
            // Skips the 9 characters of "--device=". Unlike the two-word form, this one accepts a
            // folder starting with "--".
            found.device_dir = arg + 9;
            device_given = true;
        } else if (std::strcmp(arg, "--simulate") == 0) {
            found.simulate = true;
        } else if (std::strncmp(arg, "--simulate=", 11) == 0) {
            if (arg[11] == '\0')
                return set_error(error, "--simulate=CART needs the name of a cartridge file");
            found.simulate = true;
            found.simulate_cart = arg + 11;
        } else {
            kept.push_back(argv[i]);
        }
    }
    // The "--" itself stays too, so a later parser still sees where options end.
    for (; i < argc; ++i)
        kept.push_back(argv[i]);
    // Tested after the scan, so the order of the two choices does not matter.
    if (device_given && found.simulate)
        return set_error(error, "--device and --simulate cannot be used together");
    // Kept words never outnumber the originals, so they fit in place: {prog, --device, E:, x}
    // becomes {prog, x} with argc 2 and argv[2] null.
    argc = 1 + static_cast<int>(kept.size());
    for (size_t k = 0; k < kept.size(); ++k)
        argv[1 + k] = kept[k];
    argv[argc] = nullptr;
    *out = found;
    return true;
}
