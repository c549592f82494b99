// Compiled catalogues written byte by byte, as lrelease lays them out, for
// the reader's tests: whole ones, and ones broken on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace catalogue_bytes {

std::string be16(uint32_t value);
std::string be32(uint32_t value);
// The hash the format files a source text under.
uint32_t text_hash(const std::string& text);
// UTF-16, big-endian, of UTF-16 code units.
std::string utf16be(const std::u16string& text);

enum Tag : uint8_t {
    end = 1,
    translation = 3,
    obsolete = 5,
    source = 6,
    context = 7,
    comment = 8,
};
// A field of a message: its tag, the 32-bit length and the bytes.
std::string field(uint8_t tag, const std::string& bytes);

struct Entry {
    std::string context;
    std::string source;
    std::u16string translation;
};
// A message with every field, as lrelease writes it without -compress.
std::string full_message(const Entry& entry);

// The file: the magic bytes, then the blocks.
std::string file(const std::string& blocks);
std::string block(uint8_t tag, const std::string& body);
constexpr uint8_t hashes_block = 0x42;
constexpr uint8_t messages_block = 0x69;
constexpr uint8_t contexts_block = 0x2f;

// Messages (each ending in its end tag) filed under the given hashes, in
// the order of the hashes, and the contexts' block when there is one.
std::string catalogue(const std::vector<std::pair<uint32_t, std::string>>& messages,
                      const std::string& contexts = "");
// Every entry as a full message; with_contexts adds the contexts' table
// that lrelease -compress writes.
std::string catalogue(const std::vector<Entry>& entries, bool with_contexts);
// The contexts' table of lrelease -compress for these contexts.
std::string context_table(const std::vector<std::string>& contexts);

}  // namespace catalogue_bytes
