// Log lines as a terminal shows them.
#pragma once

#include <string>
#include <vector>

// The lines that one log line (UTF-8) becomes as plain text: the separator
// becomes a rule of dashes; a line with markup loses its tags and entities;
// every line break starts a new line, so a trailing one leaves an empty
// line, as the log shows an empty paragraph.
std::vector<std::string> plain_lines(const std::string& line);
