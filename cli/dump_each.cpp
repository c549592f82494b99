/*
 * Runs one dump after another into the same folder and holds a record of each attempt. The folder
 * is checked once, before the first dump; each pass then dumps, stores its record, decides whether
 * the batch may go on and waits for an input line. However the loop is left, the records become
 * the failure count, the numbered summary and the exit status.
 */
#include "cli/dump_each.h"

#include "cart/game_db.h"
#include "cli/console_input.h"
#include "cli/console_input_platform.h"
#include "cli/interrupt.h"
#include "cli/run_command.h"
#include "engine/result_line.h"
#include "host/host.h"

#include <vector>

using engine::number;
using engine::path;
using engine::plain;

namespace {

// failed starts out true, so a record that no dump has filled in counts as a failure.
struct Cartridge {
    bool failed = true;
    engine::DumpOutcome outcome;
};

// A name is read only from an entry just found to be set; known wins when both are.
engine::Piece check_text(const ImageCheck& c)
{
    if (c.known)
        return KESTREL_TR("Cli", "a known good dump (\"%1\")").arg(plain(c.known->name));
    if (c.listed)
        return KESTREL_TR("Cli", "not a known good dump; the CRC-32 matches the game database entry \"%1\"")
            .arg(plain(c.listed->name));
    return KESTREL_TR("Cli", "not a known good dump and not in the game database");
}

// A failed dump is reported without looking at its outcome, and a non-empty same_as goes before
// written, which is used only when both tests fall through.
engine::Line summary_line(int n, const Cartridge& c)
{
    if (c.failed)
        return KESTREL_TR("Cli", "%1. Failed; no file was written.").arg(number(n));
    if (!c.outcome.same_as.empty())
        return KESTREL_TR("Cli", "%1. %2, already backed up: %3.")
            .arg(number(n))
            .arg(path(c.outcome.same_as))
            .arg(check_text(c.outcome.check));
    return KESTREL_TR("Cli", "%1. %2: %3.")
        .arg(number(n))
        .arg(path(c.outcome.written))
        .arg(check_text(c.outcome.check));
}

}  // namespace

int run_dump_each(CliOutput& out, const std::string& folder)
{
    const host::PathKind kind = host::current().path_kind(folder);
    if (kind == host::PathKind::missing) {
        out.error_line(plain("kestrel-cli: ") +
                       KESTREL_TR("Cli", "%1 does not exist; dump --each writes into an existing folder.")
                           .arg(path(folder)));
        return 1;
    }
    if (kind != host::PathKind::folder) {
        out.error_line(
            plain("kestrel-cli: ") +
            KESTREL_TR("Cli", "%1 is not a folder; dump --each writes into one.").arg(path(folder)));
        return 1;
    }

    std::vector<Cartridge> cartridges;
    InputLines input;
    for (;;) {
        Cartridge c;
        // The batch stays in folder mode: a folder gone or replaced by a
        // file meanwhile fails the cartridge, never takes its image as a file.
        c.failed = run_dump(out, folder, &c.outcome, DumpTarget::folder) != 0;
        // Stored before the checks that leave the loop, so the cartridge that ends the batch is in
        // the summary too.
        cartridges.push_back(c);
        // Ctrl-C during a dump stopped it and ends the batch too.
        if (interrupt_count() > 0)
            break;
        // Every later cartridge would fail the same way.
        if (c.failed && c.outcome.place_failed) {
            out.error_line(plain("kestrel-cli: ") +
                           KESTREL_TR("Cli", "%1 cannot take the dumps; the batch ends.").arg(path(folder)));
            break;
        }
        input.discard_typed_ahead();
        out.error_line(next_cartridge_prompt());
        if (!input.next()) {
            // After the "^C" a terminal shows: the summary starts a line.
            if (interrupt_count() > 0)
                out.error_line(plain(""));
            break;
        }
    }

    int failed = 0;
    for (const Cartridge& c : cartridges)
        failed += c.failed ? 1 : 0;
    out.log_line(KESTREL_TR("Cli", "Cartridges: %1, failed: %2.")
                     .arg(number(static_cast<long long>(cartridges.size())))
                     .arg(number(failed)));
    for (size_t i = 0; i < cartridges.size(); ++i)
        out.log_line(summary_line(static_cast<int>(i + 1), cartridges[i]));
    out.log_line(engine::separator());
    // Three cartridges with one failure give 1; Ctrl-C at the prompt after good dumps still gives
    // 0.
    return failed == 0 ? 0 : 1;
}
