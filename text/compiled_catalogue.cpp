#include "text/compiled_catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The file starts with these 16 bytes, then blocks: a tag byte, a
// big-endian 32-bit length and that many bytes.
const unsigned char magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
enum BlockTag : uint8_t { block_contexts = 0x2f, block_hashes = 0x42, block_messages = 0x69 };
// The fields of a message. A message's translation is UTF-16 (big-endian);
// its context, source text and comment are the bytes the program passes.
enum FieldTag : uint8_t {
    field_end = 1,
    field_translation = 3,
    field_obsolete = 5,  // four bytes nobody reads
    field_source = 6,
    field_context = 7,
    field_comment = 8,
};

uint32_t be16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t be32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The ELF hash the format files its texts under; never 0.
uint32_t text_hash(std::string_view text)
{
    uint32_t h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<unsigned char>(c);
        const uint32_t g = h & 0xf0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h == 0 ? 1 : h;
}

// A stored text equals the program's text; a stored text may carry its
// terminating NUL.
bool same_text(const unsigned char* stored, size_t size, std::string_view text)
{
    if (size > 0 && stored[size - 1] == 0)
        --size;
    return size == text.size() && std::memcmp(stored, text.data(), size) == 0;
}

// The texts are C strings to the format: they end at a NUL.
std::string_view up_to_nul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

void append_utf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// UTF-16 big-endian (units code units) as UTF-8; a surrogate without its
// partner becomes U+FFFD.
std::string utf8_from_utf16be(const unsigned char* p, size_t units)
{
    std::string out;
    out.reserve(units * 3);
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = be16(p + 2 * i);
        if (u >= 0xd800 && u < 0xdc00 && i + 1 < units) {
            const uint32_t low = be16(p + 2 * (i + 1));
            if (low >= 0xdc00 && low < 0xe000) {
                append_utf8(out, 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                ++i;
                continue;
            }
        }
        append_utf8(out, u >= 0xd800 && u < 0xe000 ? 0xfffd : u);
    }
    return out;
}

// Reading forward through bytes that may end anywhere.
class Cursor {
public:
    Cursor(const unsigned char* p, size_t size) : p_(p), left_(size) {}
    bool byte(uint8_t* value)
    {
        if (left_ < 1)
            return false;
        *value = *p_;
        advance(1);
        return true;
    }
    bool u32(uint32_t* value)
    {
        if (left_ < 4)
            return false;
        *value = be32(p_);
        advance(4);
        return true;
    }
    // n bytes, starting at *start.
    bool take(size_t n, const unsigned char** start)
    {
        if (left_ < n)
            return false;
        *start = p_;
        advance(n);
        return true;
    }
    size_t consumed() const { return consumed_; }

private:
    void advance(size_t n)
    {
        p_ += n;
        left_ -= n;
        consumed_ += n;
    }

    const unsigned char* p_;
    size_t left_;
    size_t consumed_ = 0;
};

}  // namespace

bool CompiledCatalogue::load(std::string bytes)
{
    *this = CompiledCatalogue();
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t end = bytes.size();
    Block hashes;
    Block messages;
    Block contexts;
    // As Qt reads it: blocks up to a zero tag or length, or the last bytes
    // too few for a block header; other blocks are stepped over.
    size_t pos = sizeof magic;
    while (end - pos > 5) {
        const uint8_t tag = data[pos];
        const size_t size = be32(data + pos + 1);
        pos += 5;
        if (tag == 0 || size == 0)
            break;
        if (size > end - pos)
            return false;
        const Block block{pos, size};
        if (tag == block_hashes)
            hashes = block;
        else if (tag == block_messages)
            messages = block;
        else if (tag == block_contexts)
            contexts = block;
        pos += size;
    }
    bytes_ = std::move(bytes);
    hashes_ = hashes;
    messages_ = messages;
    contexts_ = contexts;
    return true;
}

// The contexts' table: a 16-bit size N, N 16-bit entries and a pool of
// contexts (a length byte, the bytes). Entry hash % N is 0 when no context
// has that hash, else half the offset in the pool where the contexts of
// that hash start; a look goes on to a zero length or the table's end.
bool CompiledCatalogue::has_context(std::string_view context) const
{
    const unsigned char* table = reinterpret_cast<const unsigned char*>(bytes_.data()) + contexts_.offset;
    if (contexts_.size < 2)
        return false;
    const size_t entries = be16(table);
    if (entries == 0 || contexts_.size < 2 + 2 * entries)
        return false;
    const size_t run = be16(table + 2 + 2 * (text_hash(context) % entries));
    if (run == 0)
        return false;
    const size_t pool = 2 + 2 * entries;
    if (2 * run > contexts_.size - pool)
        return false;
    Cursor in(table + pool + 2 * run, contexts_.size - pool - 2 * run);
    for (;;) {
        uint8_t size = 0;
        const unsigned char* name = nullptr;
        if (!in.byte(&size) || size == 0 || !in.take(size, &name))
            return false;
        if (same_text(name, size, context))
            return true;
    }
}

std::optional<std::string> CompiledCatalogue::find(std::string_view context, std::string_view source) const
{
    context = up_to_nul(context);
    source = up_to_nul(source);
    const size_t count = hashes_.size / 8;
    if (count == 0)
        return std::nullopt;
    // A stripped file lists its contexts: any other has no entry.
    if (contexts_.size != 0 && !has_context(context))
        return std::nullopt;

    const unsigned char* table = reinterpret_cast<const unsigned char*>(bytes_.data()) + hashes_.offset;
    const uint32_t hash = text_hash(source);
    size_t first = 0;
    size_t last = count;
    while (first < last) {
        const size_t middle = first + (last - first) / 2;
        if (be32(table + 8 * middle) < hash)
            first = middle + 1;
        else
            last = middle;
    }
    // The messages under one hash do not overlap, so reading them all never
    // reads more than the messages' block: a file whose entries point at the
    // same bytes again and again gets no further.
    size_t budget = messages_.size;
    for (size_t i = first; i < count && be32(table + 8 * i) == hash; ++i) {
        size_t read = 0;
        std::optional<std::string> text = message_at(be32(table + 8 * i + 4), context, source, &read);
        if (text)
            return text;
        read = std::max<size_t>(read, 1);
        if (read > budget)
            break;
        budget -= read;
    }
    return std::nullopt;
}

// The message's first translation when its fields match context and source
// (a stripped file leaves out the fields its hash already tells apart);
// nothing when they do not, or when the message is not whole.
std::optional<std::string> CompiledCatalogue::message_at(size_t offset, std::string_view context,
                                                         std::string_view source, size_t* read) const
{
    if (offset >= messages_.size)
        return std::nullopt;
    Cursor in(reinterpret_cast<const unsigned char*>(bytes_.data()) + messages_.offset + offset,
              messages_.size - offset);
    const unsigned char* translation = nullptr;
    size_t translation_size = 0;
    std::optional<std::string> found;
    for (;;) {
        uint8_t tag = 0;
        uint32_t size = 0;
        const unsigned char* field = nullptr;
        if (!in.byte(&tag))
            break;
        if (tag == field_end) {
            if (translation)
                found = utf8_from_utf16be(translation, translation_size / 2);
            break;
        }
        if (tag == field_obsolete) {
            if (!in.take(4, &field))
                break;
            continue;
        }
        if (tag != field_translation && tag != field_source && tag != field_context && tag != field_comment)
            break;
        // An odd length is no UTF-16 (0xffffffff marks a missing text).
        if (!in.u32(&size) || (tag == field_translation && size % 2 != 0) || !in.take(size, &field))
            break;
        if (tag == field_translation && !translation) {
            translation = field;
            translation_size = size;
        }
        if (tag == field_source && !same_text(field, size, source))
            break;
        if (tag == field_context && !same_text(field, size, context))
            break;
        // Only a message without a comment (or an empty one) answers a
        // lookup without one.
        if (tag == field_comment && size > 0 && field[0] != 0)
            break;
    }
    *read = in.consumed();
    return found;
}

}  // namespace engine
