// Real files for tests: a fresh temporary folder per test, removed after.
// Paths are UTF-8 on Windows, as the program takes them; bytes elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const;  // path() + separator + name

private:
    std::string path_;
};

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// A cartridge file as the simulator makes it: the bytes and its marker.
std::vector<uint8_t> with_cart_marker(std::vector<uint8_t> bytes);
bool write_cart_file(const std::string& path, const std::vector<uint8_t>& bytes);
bool read_file(const std::string& path, std::vector<uint8_t>* bytes);
// The bytes of the file at path; a file that cannot be read fails the
// test and gives none.
std::vector<uint8_t> file_bytes(const std::string& path);
bool file_exists(const std::string& path);
std::vector<std::string> list_dir(const std::string& path);  // names, sorted

// A real file that cannot be read whole: its recorded size (a sysfs page)
// is larger than what reading it gives. Empty when the system has none.
std::string file_that_reads_short();
