/*
 * Reads the window program's options and answers in message boxes. read_window_options has the
 * device options taken first, then goes through the words for help, version and unknown options,
 * and applies the device options last. A negative result lets the window start; otherwise it is
 * the exit status.
 */
#include "win/options.h"

#include "device_choice/device_options.h"
#include "front/window_settings.h"
#include "front/window_texts.h"
#include "host/win32/text.h"
#include "win/catalogue.h"
#include "win/win32_ui.h"

#include <cstring>
#include <string>

namespace win {

namespace {

using engine::WindowText;

const wchar_t box_title[] = L"Kestrel";

int usage_error(const std::wstring& message)
{
    MessageBoxW(nullptr, message.c_str(), box_title, MB_OK | MB_ICONERROR);
    return 2;
}

std::wstring help_text()
{
    const auto option = [](const wchar_t* names, const std::wstring& what) {
        return std::wstring(names) + L"\n        " + what + L"\n";
    };
    return text(KESTREL_TR("Gui", "Usage: %1 [options]").arg(engine::plain("kestrel.exe"))) + L"\n" +
           text(WindowText::description) + L"\n\n" + text(KESTREL_TR("Gui", "Options:")) + L"\n" +
           option(L"-h, --help", text(KESTREL_TR("Gui", "Displays this help."))) +
           option(L"-v, --version", text(KESTREL_TR("Gui", "Displays version information."))) +
           option(L"--device <DIR>", text(WindowText::device_option)) +
           option(L"--simulate[=CART]", text(WindowText::simulate_option));
}

}  // namespace

int read_window_options(int argc, char** argv)
{
    DeviceOptions device;
    std::string message;
    // Comes before the loop, which would refuse a --device still among the words as unknown.
    if (!take_device_options(argc, argv, &device, &message))
        return usage_error(host::wide_text(message));

    // The first word that matches decides: "--help --bad" shows the help and gives 0, while "--bad
    // --help" is an error and gives 2. Words after "--" are not looked at.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (engine::is_help_word(arg) || std::strcmp(arg, engine::windows_help_word) == 0) {
            MessageBoxW(nullptr, help_text().c_str(), box_title, MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        if (engine::is_version_word(arg)) {
            MessageBoxW(nullptr, host::wide_text("kestrel " KESTREL_VERSION).c_str(), box_title,
                        MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        // As Qt's parser takes them: words after one dash or two are options,
        // the others are left alone.
        if (arg[0] == '-' && arg[1] != '\0') {
            // Both "--colour=3" and "-colour" are reported as "colour"; without an equals sign the
            // whole word is kept.
            std::string name = arg + (arg[1] == '-' ? 2 : 1);
            name = name.substr(0, name.find('='));
            return usage_error(text(KESTREL_TR("Gui", "Unknown option '%1'.").arg(engine::plain(name))));
        }
    }

    // Applied last, so that asking for help or mistyping an option installs no adapter host.
    if (!apply_device_options(device, &message))
        return usage_error(host::wide_text(message));
    return -1;
}

}  // namespace win
