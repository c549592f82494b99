#include "catalogue_bytes.h"

#include <algorithm>
#include <map>

namespace catalogue_bytes {

std::string be16(uint32_t value)
{
    return {static_cast<char>(value >> 8 & 0xff), static_cast<char>(value & 0xff)};
}

std::string be32(uint32_t value)
{
    return be16(value >> 16) + be16(value & 0xffff);
}

uint32_t text_hash(const std::string& text)
{
    uint32_t h = 0;
    for (unsigned char c : text) {
        h = (h << 4) + c;
        const uint32_t g = h & 0xf0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h ? h : 1;
}

std::string utf16be(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        bytes += be16(unit);
    return bytes;
}

std::string field(uint8_t tag, const std::string& bytes)
{
    return static_cast<char>(tag) + be32(static_cast<uint32_t>(bytes.size())) + bytes;
}

std::string full_message(const Entry& entry)
{
    return field(translation, utf16be(entry.translation)) + field(comment, "") + field(source, entry.source) +
           field(context, entry.context) + static_cast<char>(end);
}

std::string file(const std::string& blocks)
{
    static const unsigned char magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                            0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    return std::string(reinterpret_cast<const char*>(magic), sizeof magic) + blocks;
}

std::string block(uint8_t tag, const std::string& body)
{
    return static_cast<char>(tag) + be32(static_cast<uint32_t>(body.size())) + body;
}

std::string catalogue(const std::vector<std::pair<uint32_t, std::string>>& messages,
                      const std::string& contexts)
{
    std::vector<std::pair<uint32_t, uint32_t>> offsets;
    std::string bodies;
    for (const auto& m : messages) {
        offsets.emplace_back(m.first, static_cast<uint32_t>(bodies.size()));
        bodies += m.second;
    }
    std::sort(offsets.begin(), offsets.end());
    std::string table;
    for (const auto& o : offsets)
        table += be32(o.first) + be32(o.second);
    std::string blocks = block(hashes_block, table) + block(messages_block, bodies);
    if (!contexts.empty())
        blocks += block(contexts_block, contexts);
    return file(blocks);
}

std::string catalogue(const std::vector<Entry>& entries, bool with_contexts)
{
    std::vector<std::pair<uint32_t, std::string>> messages;
    std::vector<std::string> contexts;
    for (const Entry& e : entries) {
        messages.emplace_back(text_hash(e.source), full_message(e));
        contexts.push_back(e.context);
    }
    return catalogue(messages, with_contexts ? context_table(contexts) : "");
}

std::string context_table(const std::vector<std::string>& contexts)
{
    const uint32_t size = 151;  // lrelease's size for fewer than 60 contexts
    std::map<uint32_t, std::vector<std::string>> runs;
    for (const std::string& c : contexts) {
        std::vector<std::string>& run = runs[text_hash(c) % size];
        if (std::find(run.begin(), run.end(), c) == run.end())
            run.push_back(c);
    }
    std::vector<uint32_t> entries(size, 0);
    std::string pool(2, '\0');  // offset 0 stands for no run
    for (const auto& r : runs) {
        entries[r.first] = static_cast<uint32_t>(pool.size() / 2);
        for (const std::string& c : r.second)
            pool += static_cast<char>(c.size()) + c;
        // Runs start at even offsets; only the padding ends a run, so a
        // look in one may go on into the next, as in lrelease's files.
        if (pool.size() % 2)
            pool += '\0';
    }
    std::string table = be16(size);
    for (uint32_t e : entries)
        table += be16(e);
    return table + pool;
}

}  // namespace catalogue_bytes
