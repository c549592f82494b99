// kestrel-cli: Info, Dump, Flash and Verify from a shell or a build script,
// and identifying ROM files.
#include "cli/catalogue.h"
#include "cli/cli_output.h"
#include "cli/command_line.h"
#include "cli/console_output.h"
#include "cli/dump_each.h"
#include "cli/interrupt.h"
#include "cli/run_command.h"
#include "device/discovery.h"
#include "device_choice/arguments.h"
#include "device_choice/device_options.h"
#include "front/read_only_cart.h"
#include "host/standard_descriptors.h"

#include <string>

using engine::plain;

int main(int argc, char** argv)
{
    // Before any file is opened: a closed standard output must not be
    // taken by the cartridge file and the log written into it.
    const unsigned closed = host::open_closed_standard_descriptors();
    if (closed & 2u)
        stdout_was_closed();
    // Then, so that Ctrl-C never kills the process from here on.
    install_interrupt_handler();
    // The system's messages (a file's reason) in the user's language.
    use_users_locale();

    Arguments args(argc, argv);
    CliOutput out(catalogue_beside_executable(), stderr_is_terminal());
    set_stuck_line("kestrel-cli: " +
                   out.text(KESTREL_TR("Cli", "Stopped at once: the adapter or a file did not answer.")));

    CliRequest request;
    engine::Line usage_error;
    if (!parse_command_line(args.argc, args.argv(), &request, &usage_error)) {
        out.error_line(plain("kestrel-cli: ") + usage_error);
        out.error_line(KESTREL_TR("Cli", "Try 'kestrel-cli --help'."));
        return 2;
    }

    switch (request.command) {
    case CliCommand::help:
        out.print(out.text(usage_text()));
        return out.finish(0);
    case CliCommand::version:
        out.print("kestrel-cli " KESTREL_VERSION "\n");
        return out.finish(0);
    case CliCommand::identify:
        // Files only: --device and --simulate have nothing to do here.
        return out.finish(run_identify(out, request.files));
    default:
        break;
    }

    std::string device_error;
    if (!apply_device_options(request.device, &device_error)) {
        out.error_line(plain("kestrel-cli: " + device_error));
        return 1;
    }
    const SimulatedCartReadOnly read_only = simulated_cart_read_only();
    // Only a Flash writes to the cartridge: said before one that will not be kept.
    if (read_only.only_read && request.command == CliCommand::flash)
        out.error_line(plain("kestrel-cli: ") + engine::read_only_cart_line(read_only.path,
                                                                            read_only.made_by_simulator,
                                                                            read_only.reason));
    // Standard output carries the log, and scripts read standard error for
    // what went wrong: the adapter scan's debug line has no place in either.
    firmware_line_stream = nullptr;

    if (request.map)
        out.keep_map();
    switch (request.command) {
    case CliCommand::info:
        return out.finish(run_info(out));
    case CliCommand::dump:
        return out.finish(request.each ? run_dump_each(out, request.file) : run_dump(out, request.file));
    case CliCommand::flash:
        return out.finish(run_flash(out, request.file, request.force, request.full));
    case CliCommand::verify:
        return out.finish(run_verify(out, request.file));
    case CliCommand::backup_save:
        return out.finish(run_backup_save(out, request.file, request.rom));
    case CliCommand::restore_save:
        return out.finish(run_restore_save(out, request.file, request.rom, request.force));
    default:
        return 2;
    }
}
