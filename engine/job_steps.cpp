/*
 * Holds the steps jobs run around their main work; each shows its own failure lines and tells the
 * caller by its return value whether to go on. find_adapter searches through no_adapter_lines,
 * which on a miss turns the shared device_miss record into advice, and only then claims the
 * adapter. That record describes the latest search, so the advice has to be built before another
 * one runs. open_output passes on device_root and so belongs after find_adapter, while
 * read_rom_file leaves its result in the shared rom_buffer.
 */
#include "engine/job_steps.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "device/discovery.h"
#include "engine/adapter_in_use.h"
#include "engine/file_reason.h"
#include "host/files.h"
#include "host/rom_file.h"

#include <atomic>
#include <cctype>

namespace engine {

void show_write_failed(const std::string& path, const std::string& reason, Sink& sink)
{
    // The parameter path hides the function of that name, hence the qualified engine::path.
    sink.show(
        KESTREL_TR("DumpThread", "Cannot write %1: %2.").arg(engine::path(path)).arg(file_reason(reason)));
    sink.show(KESTREL_TR("DumpThread", "Dump rom fail!"));
}

void show_window_failure(Sink& sink)
{
    const std::string& reason = last_window_failure();
    if (!reason.empty())
        sink.show(KESTREL_TR("DumpThread", "Cannot read %1: %2.")
                      .arg(engine::path(window_file_path()))
                      .arg(file_reason(reason)));
}

namespace {

// Atomic, so one thread may set it while another builds advice, without a lock. Until it is set,
// the advice mentions --device.
std::atomic<bool> desktop_advice_on{false};

// A drive named by its letter ("E:" or "E:\"): "No adapter at E::" would
// double the colon and call the drive a folder.
bool is_drive(const std::string& root)
{
    // The length is tested first, which keeps root[1] and root[2] in range. "E:" and "E:/" pass;
    // "E:/roms" is too long and counts as a folder. The cast is needed because isalpha is
    // undefined for negative char values.
    return (root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/'))) &&
           root[1] == ':' && std::isalpha(static_cast<unsigned char>(root[0]));
}

// Why the drive named is no adapter, and what to check.
std::vector<Line> drive_advice(const Piece& drive)
{
    Line why;
    // advice_lines does not come here with Kind::none; it shares the folder case so that why is
    // set for each kind.
    switch (device_miss.kind) {
    case DeviceMiss::Kind::none:
    case DeviceMiss::Kind::folder:
        why = KESTREL_TR("Gui", "Drive %1 is not the adapter: it cannot be used (%2).")
                  .arg(drive)
                  .arg(file_reason(device_miss.reason));
        break;
    case DeviceMiss::Kind::label:
        why = KESTREL_TR("Gui", "Drive %1 is not the adapter: its label %2 does not begin with NGP.")
                  .arg(drive)
                  .arg(plain(device_miss.label));
        break;
    case DeviceMiss::Kind::status_file:
        why = KESTREL_TR("Gui", "Drive %1 is not the adapter: its file %2 cannot be read (%3).")
                  .arg(drive)
                  .arg(plain(status_file_name))
                  .arg(file_reason(device_miss.reason));
        break;
    case DeviceMiss::Kind::no_identification:
        why = KESTREL_TR("Gui", "Drive %1 is not the adapter: its file %2 holds no adapter identification.")
                  .arg(drive)
                  .arg(plain(status_file_name));
        break;
    }
    return {why, KESTREL_TR("Gui",
                            "Check the drive given with --device: it must be the adapter's, plugged in and "
                            "writable.")};
}

// What to do (context "Gui") after the line that says the last find_device
// found no adapter; for a folder the user named (--device), first why that
// folder is no adapter.
std::vector<Line> advice_lines()
{
    const Piece scan_advice =
        desktop_advice_on
            // What a desktop user can do there, on both systems.
            ? KESTREL_TR("Gui",
                         "Plug the adapter in, wait until its drive appears, and check that its label "
                         "begins with NGP.")
            : KESTREL_TR("Gui",
                         "Plug the adapter in and make sure its volume (the label begins with NGP) "
                         "is mounted and writable, or name it with --device.");
    // Nothing was named by the user, so there is no particular folder to explain and the general
    // advice is enough.
    if (!device_miss.named)
        return {scan_advice};
    // Cutting the root to two characters shows "E:\" as "E:". A drive with Kind::none falls
    // through to the switch below, which gives the general advice.
    if (is_drive(device_miss.root) && device_miss.kind != DeviceMiss::Kind::none)
        return drive_advice(plain(device_miss.root.substr(0, 2)));
    // The folder was named: what it lacks, and advice about that folder.
    const Piece root = path(device_miss.root);
    Line why;
    switch (device_miss.kind) {
    case DeviceMiss::Kind::none:
        return {scan_advice};
    case DeviceMiss::Kind::folder:
        why = KESTREL_TR("Gui", "No adapter at %1: the folder cannot be used (%2).")
                  .arg(root)
                  .arg(file_reason(device_miss.reason));
        break;
    case DeviceMiss::Kind::label:
        why = KESTREL_TR("Gui", "No adapter at %1: its label %2 does not begin with NGP.")
                  .arg(root)
                  .arg(plain(device_miss.label));
        break;
    case DeviceMiss::Kind::status_file:
        why = KESTREL_TR("Gui", "No adapter at %1: its file %2 cannot be read (%3).")
                  .arg(root)
                  .arg(plain(status_file_name))
                  .arg(file_reason(device_miss.reason));
        break;
    case DeviceMiss::Kind::no_identification:
        why = KESTREL_TR("Gui", "No adapter at %1: its file %2 holds no adapter identification.")
                  .arg(root)
                  .arg(plain(status_file_name));
        break;
    }
    return {why, KESTREL_TR("Gui",
                            "Check the folder given with --device: it must be the adapter's volume, "
                            "mounted and writable.")};
}

}  // namespace

void use_desktop_advice(bool desktop)
{
    desktop_advice_on = desktop;
}

bool desktop_advice()
{
    return desktop_advice_on;
}

// Runs a fresh search each time, and advice_lines then reads what that search left in device_miss.
// A miss gives two lines, not_found and the general advice, or three when a named folder can be
// explained: not_found, the reason and what to check.
std::vector<Line> no_adapter_lines(const Piece& not_found)
{
    if (find_device("NGP"))
        return {};
    std::vector<Line> lines{not_found};
    // The vector returned by advice_lines lives until the loop ends and nobody else uses it, so
    // its lines can be moved out.
    for (Line& line : advice_lines())
        lines.push_back(std::move(line));
    return lines;
}

// Both failures return the adapter with a null claim, which tests false; the lines have been shown
// by then, so the caller need not explain the failure again.
FoundAdapter find_adapter(Sink& sink, const Piece& not_found)
{
    FoundAdapter adapter;
    const std::vector<Line> missing = no_adapter_lines(not_found);
    if (!missing.empty()) {
        for (const Line& line : missing)
            sink.show(line);
        return adapter;
    }
    host::ClaimResult claim = claim_device();
    if (!claim.held) {
        sink.show(adapter_in_use_line(claim));
        return adapter;
    }
    // The claim has to move into the returned object: left in the local result, it would be
    // released on return and another process could take the adapter during the job.
    adapter.claim = std::move(claim.held);
    return adapter;
}

// An empty file is refused like a failed read, so 0 can only mean failure, and rom_buffer must not
// be used after it.
int32_t read_rom_file(const std::string& path, Sink& sink)
{
    // Only the whole file is an image: a read that stopped part way would
    // flash the part before it.
    const RomFile rom = read_whole_file(path, rom_buffer, rom_buffer_size);
    switch (rom.status) {
    case RomRead::unreadable:
        sink.show(KESTREL_TR("FlashThread", "Cannot read %1: %2.")
                      .arg(engine::path(path))
                      .arg(file_reason(rom.reason)));
        sink.show(KESTREL_TR("FlashThread", "open rom file error."));
        return 0;
    case RomRead::empty:
        sink.show(KESTREL_TR("FlashThread", "The ROM file %1 is empty.").arg(engine::path(path)));
        sink.show(KESTREL_TR("FlashThread", "open rom file error."));
        return 0;
    case RomRead::too_large:
        sink.show(
            KESTREL_TR("FlashThread", "The ROM file is larger than 4 MiB and does not fit a cartridge."));
        return 0;
    // The text says that nothing was erased, which holds only while jobs call this before their
    // first erase.
    case RomRead::incomplete:
        sink.show(KESTREL_TR("FlashThread",
                             "The ROM file could not be read whole (%1 of %2 bytes); nothing was erased.")
                      .arg(number(rom.bytes_read))
                      .arg(number(rom.file_size)));
        return 0;
    case RomRead::changed:
        sink.show(KESTREL_TR("FlashThread", "The ROM file changed while it was read; nothing was erased."));
        return 0;
    case RomRead::whole:
        break;
    }
    // The cast keeps the value: a file too large for rom_buffer has already returned above.
    return static_cast<int32_t>(rom.bytes_read);
}

std::unique_ptr<host::OutputFile> open_output(const std::string& path, bool in_folder, Sink& sink)
{
    std::string reason;
    // device_root tells the host which volume is the adapter's, so that a dump onto it is refused.
    // The caller owns the file returned.
    std::unique_ptr<host::OutputFile> out =
        host::current().create_output(path, in_folder, device_root, &reason);
    if (!out)
        show_write_failed(path, reason, sink);
    return out;
}

}  // namespace engine
