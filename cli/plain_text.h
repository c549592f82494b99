// Log lines as a terminal shows them.
#pragma once

#include <string>
#include <vector>

// The lines that one log line (UTF-8) becomes as plain text: the separator
// becomes a rule of dashes; every other line is text as it is, tags and
// all, and each of its line breaks starts a new line, so a trailing one
// leaves an empty line, as the log shows an empty paragraph.
std::vector<std::string> plain_lines(const std::string& line);
