/*
 * Turns the drive list, a text file of space-separated words, into a DriveLayout that tests share
 * and look drives up in by role. The file is read on the first drive_layout() call, and later
 * calls return the same object. Problems are reported as test failures, not exceptions, so callers
 * still get a usable reference.
 */
#include "win32/drive_layout.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

DriveLayout load()
{
    DriveLayout layout;
    std::ifstream in("C:\\kestrel-drives.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#')
            continue;
        if (first == "device_info") {
            words >> layout.device_info;
            continue;
        }
        TestDrive d;
        std::string type;
        d.letter = first[0];
        words >> type >> d.label >> d.role >> d.id;
        // "-" stands for no id, which keeps the column filled.
        if (d.id == "-")
            d.id.clear();
        d.removable = type == "removable";
        layout.drives.push_back(d);
    }
    return layout;
}

}  // namespace

const DriveLayout& drive_layout()
{
    // Loaded once, but the check below runs on every call, so each test that asks fails on an
    // empty layout.
    static const DriveLayout layout = load();
    EXPECT_FALSE(layout.drives.empty())
        << "C:\\kestrel-drives.txt missing: run these tests through ctest, which prepares the wine drives";
    return layout;
}

const TestDrive& DriveLayout::with_role(const std::string& role) const
{
    for (const TestDrive& d : drives)
        if (d.role == role)
            return d;
    ADD_FAILURE() << "no test drive with role " << role;
    // Static, so the reference outlives the call; its letter is 0.
    static const TestDrive none;
    return none;
}

std::vector<std::string> files_on(const TestDrive& drive)
{
    std::vector<std::string> names = list_dir(drive.root() + "\\");
    names.erase(std::remove(names.begin(), names.end(), ".windows-label"), names.end());
    return names;
}
