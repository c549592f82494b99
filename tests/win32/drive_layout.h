// The wine drives the Win32 tests run on, as make_drives.sh laid them out
// (C:\kestrel-drives.txt in the test prefix).
#pragma once

#include <string>
#include <vector>

struct TestDrive {
    char letter = 0;
    bool removable = false;
    std::string label;
    std::string role;  // adapter, second-adapter, fixed, wrong-id, ...
    // The text at 0x8000 of its X-BRIDGE.DMP, up to the first space; empty
    // when the volume has no such file.
    std::string id;
    std::string root() const { return std::string{letter, ':'}; }
};

struct DriveLayout {
    std::vector<TestDrive> drives;  // in letter order
    std::string device_info;        // what find_device must keep of the adapter
    // The drive with this role; fails the current test when there is none.
    const TestDrive& with_role(const std::string& role) const;
};

// Reads the layout once; a missing or empty layout fails the calling test
// (the tests must run through ctest, which prepares the drives).
const DriveLayout& drive_layout();

// What the tests put on a drive's root, without wine's label file.
std::vector<std::string> files_on(const TestDrive& drive);
