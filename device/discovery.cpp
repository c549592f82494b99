#include "device/discovery.h"

#include "device/bus.h"
#include "device/cart_memory.h"
#include "device/channel.h"
#include "host/files.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>

std::string device_root;
char device_info[17];
uint8_t id_block[1024];
DeviceMiss device_miss;
std::FILE* firmware_line_stream = nullptr;

namespace {

constexpr uint32_t id_block_offset = 0x8000;
constexpr size_t signature_length = 3;

bool begins_with(const uint8_t* text, size_t length, const char* prefix)
{
    return length >= signature_length && std::memcmp(text, prefix, signature_length) == 0;
}

}  // namespace

bool find_device(const char* prefix)
{
    // Only the first three characters count; a shorter prefix matches nothing.
    if (!prefix || std::strlen(prefix) < signature_length)
        return false;
    device_root.clear();
    device_miss = {};
    forget_window_position();
    for (const host::Volume& v : host::current().removable_volumes()) {
        device_root = v.root;
        device_miss = {};
        device_miss.root = v.root;
        device_miss.named = v.named;
        if (!begins_with(reinterpret_cast<const uint8_t*>(v.label.data()), v.label.size(), prefix)) {
            device_miss.kind = DeviceMiss::Kind::label;
            device_miss.label = v.label;
            continue;
        }
        // Cleared first so that a volume whose status file yields nothing is
        // never judged, or printed, by what an earlier volume left behind.
        std::memset(id_block, 0, sizeof id_block);
        std::string reason;
        int n = read_adapter_file(host::volume_path(v.root, status_file_name), id_block, sizeof id_block,
                                  id_block_offset, &reason);
        id_block[16] = 0;
        if (firmware_line_stream) {
            std::fprintf(firmware_line_stream, "FW:%s\n", reinterpret_cast<const char*>(id_block));
            std::fflush(firmware_line_stream);
        }
        if (begins_with(id_block, n > 0 ? static_cast<size_t>(n) : 0, prefix)) {
            std::memcpy(device_info, id_block, 16);
            device_miss = {};
            return true;
        }
        if (reason.empty()) {
            device_miss.kind = DeviceMiss::Kind::no_identification;
        } else {
            // A folder that is gone, or no folder, is the cause rather than
            // the file it would hold.
            const bool folder = host::current().path_kind(v.root) == host::PathKind::folder;
            device_miss.kind = folder ? DeviceMiss::Kind::status_file : DeviceMiss::Kind::folder;
            device_miss.reason = reason;
        }
    }
    return false;
}

host::ClaimResult claim_device()
{
    forget_send_failure();
    return host::current().claim_adapter(device_root);
}
