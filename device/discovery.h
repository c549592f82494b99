// Finding the adapter volume among the host's removable volumes.
#pragma once

#include "host/host.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Root of the adapter found by the last successful find_device.
extern std::string device_root;
// The adapter's identification text: 16 bytes and a zero that is never written.
extern char device_info[17];
// Receives the identification block during the scan; only find_device uses it.
extern uint8_t id_block[1024];

// Why the last find_device found no adapter on the last volume it looked
// at: with --device, the one folder the user named.
struct DeviceMiss {
    enum class Kind {
        none,               // an adapter was found, or no volume looked at
        folder,             // the volume's folder cannot be used: reason
        label,              // its label does not begin with the prefix: label
        status_file,        // its status file cannot be read: reason
        no_identification,  // its status file holds no identification block
    };
    Kind kind = Kind::none;
    std::string root;
    bool named = false;  // host::Volume::named
    std::string label;
    std::string reason;  // the host's reason
};
extern DeviceMiss device_miss;

// Where find_device prints its "FW:" debug line: nowhere (nullptr) unless a
// front end was asked for it (the Qt program's --verbose), since a front end's
// standard output may carry its log or a benchmark's figures.
extern std::FILE* firmware_line_stream;

// Scans the removable volumes in order for one whose label and whose
// identification block (X-BRIDGE.DMP at 0x8000) both begin with the first
// three characters of prefix. Prints "FW:%s\n" to firmware_line_stream for
// each identification block read. True when found; otherwise device_miss says
// why the last volume was none.
bool find_device(const char* prefix);

// Claims the adapter the last successful find_device found, for the job
// about to drive it: taken before the job's first command and kept until its
// last read is done. Refused, without waiting, while another process holds
// that adapter; the job then sends nothing.
host::ClaimResult claim_device();
