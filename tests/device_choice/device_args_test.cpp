// The device choices taken out of the command line.
#include "device_choice/device_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok = false;
    DeviceOptions options;
    std::string error;
    std::vector<std::string> rest;  // argv after the call, without argv[0]
};

// Runs take_device_options on a command line built like the one main receives, with a program name
// first and a null pointer at the end. The strings are taken by value because argv needs writable
// characters.
Parsed parse(std::vector<std::string> args)
{
    // Has to come before the pointers are collected, since inserting moves the strings.
    args.insert(args.begin(), "kestrel");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    Parsed p;
    p.ok = take_device_options(argc, argv.data(), &p.options, &p.error);
    // argc is now the reduced count, and the null pointer must have moved down with it.
    EXPECT_EQ(argv[argc], nullptr);
    for (int i = 1; i < argc; ++i)
        p.rest.push_back(argv[i]);
    return p;
}

}  // namespace

// Both spellings of an option are covered, and a value may contain spaces. In the fourth case argc
// drops from 4 to 3 and rest becomes dump, out.ngp. After a bare -- nothing is taken as an option,
// and the -- itself stays.
TEST(DeviceArgs, OptionsAreTakenOutAndTheRestKeptInOrder)
{
    struct Case {
        std::vector<std::string> args;
        std::string device_dir;
        bool simulate;
        std::string cart;
        std::vector<std::string> rest;
    } cases[] = {
        {{}, "", false, "", {}},
        {{"info", "-v"}, "", false, "", {"info", "-v"}},
        {{"--device", "/media/u/NGP", "info"}, "/media/u/NGP", false, "", {"info"}},
        {{"dump", "--device=/mnt/NGP CART", "out.ngp"}, "/mnt/NGP CART", false, "", {"dump", "out.ngp"}},
        {{"--simulate", "flash", "game.ngc"}, "", true, "", {"flash", "game.ngc"}},
        {{"--simulate=cart.bin", "info"}, "", true, "cart.bin", {"info"}},
        {{"info", "--", "--simulate"}, "", false, "", {"info", "--", "--simulate"}},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.device_dir, c.device_dir);
        EXPECT_EQ(p.options.simulate, c.simulate);
        EXPECT_EQ(p.options.simulate_cart, c.cart);
        EXPECT_EQ(p.rest, c.rest);
    }
}

// Covers a missing or empty value, an option where the folder should be, and both choices together
// in either order.
TEST(DeviceArgs, UsageErrorsLeaveTheLineAlone)
{
    const std::vector<std::string> cases[] = {
        {"--device"},
        {"--device="},
        {"--device", "--simulate"},
        {"--simulate="},
        {"--device", "/mnt/NGP", "--simulate"},
        {"--simulate=cart.bin", "--device=/mnt/NGP"},
    };
    for (const auto& args : cases) {
        Parsed p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_FALSE(p.error.empty());
        // Even when a valid option came before the error, as in the last two cases, nothing has
        // been removed from argv.
        EXPECT_EQ(p.rest, args);
    }
}
