// kestrel.exe: the window on the Win32 API. Options first (a message box
// for --help, --version and a usage error), then the window and its
// message loop; a job still running when the loop ends is stopped and
// waited for.
#include "device/discovery.h"
#include "device_choice/arguments.h"
#include "engine/job_steps.h"
#include "host/standard_descriptors.h"
#include "win/catalogue.h"
#include "win/main_window.h"
#include "win/options.h"
#include "win/win32_ui.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    // Before any file is opened: a standard descriptor that is closed must
    // not be taken by a file the program writes.
    host::open_closed_standard_descriptors();
    // Then, so that the help and a usage error are translated too.
    win::install_catalogue_beside_executable();
    Arguments args(0, nullptr);
    const int status = win::read_window_options(args.argc, args.argv());
    if (status >= 0)
        return status;
    // No console to print the adapter scan's debug line to.
    firmware_line_stream = nullptr;
    // Without an adapter: what a window's user can do, not an option.
    engine::use_desktop_advice(true);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls = {sizeof controls,
                                     ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);
    if (!LoadLibraryW(L"Msftedit.dll")) {
        MessageBoxW(nullptr, L"Msftedit.dll cannot be loaded.", L"Kestrel", MB_OK | MB_ICONERROR);
        return 1;
    }

    int result = 1;
    {
        win::MainWindow window;
        if (window.create(show)) {
            MSG msg;
            BOOL got;
            while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
                if (IsDialogMessageW(window.handle(), &msg))
                    continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            result = got == -1 ? 1 : static_cast<int>(msg.wParam);
        }
    }
    CoUninitialize();
    return result;
}
