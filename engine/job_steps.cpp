#include "engine/job_steps.h"

#include "device/buffers.h"
#include "device/channel.h"
#include "device/discovery.h"
#include "engine/adapter_in_use.h"
#include "engine/file_reason.h"

namespace engine {

namespace {

// rom_buffer holds exactly one cartridge, so a full read says nothing about
// what follows; one more 1024-byte step beyond it does.
bool longer_than_cartridge(const std::string& path)
{
    uint8_t probe[1024];
    return read_device_file(path, probe, sizeof probe, rom_buffer_size) > 0;
}

void write_failed(const std::string& path, const std::string& reason, Sink& sink)
{
    sink.show(KESTREL_TR("DumpThread", "Cannot write %1: %2.").arg(engine::path(path)).arg(file_reason(reason)));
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
    std::string reason;
    const int32_t size = read_device_file(path, rom_buffer, rom_buffer_size, 0, &reason);
    // A read that failed part way would flash the part before it.
    if (!reason.empty()) {
        sink.show(KESTREL_TR("FlashThread", "Cannot read %1: %2.").arg(engine::path(path)).arg(file_reason(reason)));
        sink.show(KESTREL_TR("FlashThread", "open rom file error."));
        return 0;
    }
    if (size <= 0) {
        sink.show(KESTREL_TR("FlashThread", "The ROM file %1 is empty.").arg(engine::path(path)));
        sink.show(KESTREL_TR("FlashThread", "open rom file error."));
        return 0;
    }
    if (size == static_cast<int32_t>(rom_buffer_size) && longer_than_cartridge(path)) {
        sink.show(KESTREL_TR("FlashThread", "The ROM file is larger than 4 MiB and does not fit a cartridge."));
        return 0;
    }
    return size;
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
