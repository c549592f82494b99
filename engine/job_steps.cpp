#include "engine/job_steps.h"

#include "device/buffers.h"
#include "device/discovery.h"
#include "engine/adapter_in_use.h"
#include "engine/file_reason.h"
#include "host/files.h"
#include "host/rom_file.h"

namespace engine {

namespace {

void write_failed(const std::string& path, const std::string& reason, Sink& sink)
{
    sink.show(
        KESTREL_TR("DumpThread", "Cannot write %1: %2.").arg(engine::path(path)).arg(file_reason(reason)));
    sink.show(KESTREL_TR("DumpThread", "Dump rom fail!"));
}

}  // namespace

FoundAdapter find_adapter(Sink& sink, const Piece& not_found)
{
    FoundAdapter adapter;
    if (!find_device("NGP")) {
        sink.show(not_found);
        return adapter;
    }
    host::ClaimResult claim = claim_device();
    if (!claim.held) {
        sink.show(adapter_in_use_line(claim));
        return adapter;
    }
    adapter.claim = std::move(claim.held);
    return adapter;
}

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
    case RomRead::incomplete:
        sink.show(KESTREL_TR("FlashThread",
                             "The ROM file could not be read whole (%1 of %2 bytes); nothing was erased.")
                      .arg(number(rom.bytes_read))
                      .arg(number(rom.file_size)));
        return 0;
    case RomRead::whole:
        break;
    }
    return static_cast<int32_t>(rom.bytes_read);
}

bool check_output(const std::string& path, Sink& sink)
{
    std::string reason;
    if (check_output_target(path, &reason))
        return true;
    write_failed(path, reason, sink);
    return false;
}

bool write_output(const std::string& path, const uint8_t* data, int32_t size, Sink& sink)
{
    std::string reason;
    if (write_output_file(path, data, size, &reason) != 0)
        return true;
    write_failed(path, reason, sink);
    return false;
}

}  // namespace engine
