// Log lines as a terminal shows them.
#pragma once

#include <string>
#include <vector>

// The lines that one rendered log line (UTF-8) becomes as plain text, as
// the log shows its paragraphs: the separator becomes a rule of dashes, a
// line with markup loses its tags and entities, and every line break of a
// plain one starts a new line (a trailing one leaves an empty line). markup:
// whether the line may hold markup (engine::is_markup of the line); when
// not, it is text as it is, tags and all.
std::vector<std::string> plain_lines(const std::string& line, bool markup);
