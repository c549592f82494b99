// An output file taken through the steps the Dump job takes with one, for
// the tests of what those steps make of each kind of target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class Host;
}

// Made by host for path, given its room, written, then put in place of the
// file path names when there was one, else published under path's own
// name. False with the reason of the first step that failed (when reason is
// given); the file is then removed again, and what path named stays as it
// was.
bool write_output(host::Host& host, const std::string& path, const std::vector<uint8_t>& bytes,
                  std::string* reason = nullptr);

// write_output through host::current().
bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

// Dates the file or folder at path back past the age at which a temporary
// output file a killed job left counts as stale; false when it cannot.
bool make_stale(const std::string& path);
