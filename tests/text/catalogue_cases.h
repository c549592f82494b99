// Catalogues and lookups that the reader's tests share: what the reader
// must answer, and, on Linux, what QTranslator answers for the same bytes.
#pragma once

#include "catalogue_bytes.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue_cases {

using Found = std::optional<std::string>;

// A few entries that share sources and hashes, with their lookups (some
// for texts they do not have).
std::vector<catalogue_bytes::Entry> sample_entries();
struct Lookup {
    const char* context;
    const char* source;
    Found text;
};
std::vector<Lookup> sample_lookups();

// One message, filed under the hash of "Flash" and looked up as ("Gui",
// "Flash").
struct MessageCase {
    const char* name;
    std::string message;
    Found text;
    bool as_qt;  // QTranslator reads it within its bytes and answers the same
};
std::vector<MessageCase> message_cases();

// A message of the table catalogue_table.py writes from the translation
// source, its escapes undone.
struct TableRow {
    std::string context, source, translation;
};
// The rows of the table at path (none when it cannot be read).
std::vector<TableRow> table_rows(const std::string& path);

}  // namespace catalogue_cases
