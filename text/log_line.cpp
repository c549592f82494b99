#include "text/log_line.h"

#include "host/host.h"
#include "text/catalogue_refusal.h"

#include <cstdio>
#include <utility>

namespace engine {

Piece::Piece(Kind kind, const char* context, std::string text)
    : kind_(kind), context_(context), text_(std::move(text))
{
}

Piece Piece::translated(const char* context, const char* source)
{
    return Piece(Kind::translated, context, source);
}

Piece Piece::plain(std::string utf8)
{
    return Piece(Kind::plain, "", std::move(utf8));
}

Piece Piece::path(std::string bytes)
{
    return Piece(Kind::path, "", std::move(bytes));
}

Piece Piece::markup(std::string text)
{
    return Piece(Kind::markup, "", std::move(text));
}

Piece Piece::arg(Piece value) const
{
    Piece with = *this;
    with.args_.push_back(std::move(value));
    return with;
}

Piece number(long long n)
{
    return Piece::plain(std::to_string(n));
}

Piece hex(uint32_t value, int digits, bool upper)
{
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%0*X" : "%0*x", digits, static_cast<unsigned>(value));
    return Piece::plain(text);
}

Line::Line(Piece piece)
{
    pieces_.push_back(std::move(piece));
}

Line& Line::operator+=(Piece piece)
{
    pieces_.push_back(std::move(piece));
    return *this;
}

Line& Line::operator+=(const Line& more)
{
    pieces_.insert(pieces_.end(), more.pieces_.begin(), more.pieces_.end());
    return *this;
}

Line operator+(Line line, const Line& more)
{
    line += more;
    return line;
}

Line operator+(Line line, Piece piece)
{
    line += std::move(piece);
    return line;
}

std::string english(const char*, const char* source)
{
    return source;
}

namespace {

// Code points a log line shows as escapes: the controls (C0, DEL, C1); the
// line and paragraph separators a text document or a rich edit control
// breaks lines on; the bidirectional marks, embeddings, overrides and
// isolates, which make a name read in another order; the zero width space
// and the byte order mark, which make two names look alike; the
// noncharacters a text document keeps for its own frames (it starts a
// paragraph at them).
const struct {
    uint32_t from, to;
} escaped_code_points[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C}, {0x200B, 0x200B}, {0x200E, 0x200F},
    {0x2028, 0x202E}, {0x2066, 0x2069}, {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFFE, 0xFFFF},
};

bool escaped(uint32_t code_point)
{
    for (const auto& range : escaped_code_points)
        if (code_point >= range.from && code_point <= range.to)
            return true;
    return false;
}

// The length of the well-formed UTF-8 sequence at bytes[i], with its code
// point; 0 where there is none (a stray or missing continuation byte, an
// overlong form, a surrogate, past U+10FFFF).
size_t utf8_sequence(const std::string& bytes, size_t i, uint32_t* code_point)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code_point = value;
    return length;
}

}  // namespace

namespace {

std::string shown(const std::string& bytes, bool backslash_as_is)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t c = 0;
        const size_t length = utf8_sequence(bytes, i, &c);
        if (length == 0) {
            // Not UTF-8: the byte as an escape, so that the line stays valid
            // and no decoder can make a control or a separator of it.
            const unsigned char b = static_cast<unsigned char>(bytes[i++]);
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 0xF];
            continue;
        }
        if (c == '\\' && !backslash_as_is) {
            // So that the escapes below can be told from the same
            // characters in the name.
            out += "\\\\";
        } else if (!escaped(c)) {
            out.append(bytes, i, length);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x80) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += digits[(c >> shift) & 0xF];
        }
        i += length;
    }
    return out;
}

}  // namespace

std::string shown_as_text(const std::string& bytes)
{
    return shown(bytes, false);
}

std::string shown_as_path(const std::string& bytes)
{
    // Where the backslash separates (Windows: a file name holds none), a
    // path's backslashes stay as they are.
    return shown(bytes, host::is_path_separator('\\'));
}

namespace {

// Renders pieces with one catalogue, within a limit on the line's size:
// past it the line is given up (a catalogue whose texts keep multiplying
// each other), and a translation with placeholders its source lacks is
// not used.
class Renderer {
public:
    Renderer(const Translate& translate, size_t limit) : translate_(translate), limit_(limit) {}

    // False once out has grown past the limit.
    bool append(std::string& out, const Piece& piece);
    bool refused() const { return refused_; }

private:
    bool fill(std::string& out, const std::string& text, const std::vector<Piece>& args);
    bool within(const std::string& out) const { return out.size() <= limit_; }

    // Pieces rendered so far: texts that render to nothing can still
    // multiply each other's work.
    size_t steps_ = 0;

    const Translate& translate_;
    size_t limit_;
    bool refused_ = false;
};

// Every %N (N from 1 to 99) that has an argument is replaced in one pass,
// so a placeholder inside an argument stays as it is.
bool Renderer::fill(std::string& out, const std::string& text, const std::vector<Piece>& args)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t n = static_cast<size_t>(text[i + 1] - '0');
            size_t end = i + 2;
            if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                n = n * 10 + static_cast<size_t>(text[end] - '0');
                ++end;
            }
            if (n <= args.size()) {
                if (!append(out, args[n - 1]))
                    return false;
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return within(out);
}

bool Renderer::append(std::string& out, const Piece& piece)
{
    if (++steps_ > limit_)
        return false;
    if (piece.kind() == Piece::Kind::markup) {
        out += piece.text();
        return within(out);
    }
    if (piece.kind() == Piece::Kind::path) {
        out += shown_as_path(piece.text());
        return within(out);
    }
    if (piece.kind() != Piece::Kind::translated) {
        out += shown_as_text(piece.text());
        return within(out);
    }
    std::string text = translate_ ? translate_(piece.context(), piece.text().c_str()) : piece.text();
    if (!placeholders_fit(text, piece.text())) {
        refused_ = true;
        text = piece.text();
    }
    if (text.size() > limit_)
        return false;
    if (piece.args().empty()) {
        out += text;
        return within(out);
    }
    return fill(out, text, piece.args());
}

std::string render_within(const Line& line, const Translate& translate, size_t limit, bool* whole,
                          bool* refused)
{
    Renderer renderer(translate, limit);
    std::string out;
    *whole = true;
    for (const Piece& piece : line.pieces()) {
        if (!renderer.append(out, piece)) {
            *whole = false;
            break;
        }
    }
    *refused = renderer.refused();
    return out;
}

bool is_english(const Translate& translate)
{
    using Function = std::string (*)(const char*, const char*);
    const Function* f = translate.target<Function>();
    return !translate || (f && *f == &english);
}

}  // namespace

std::string render(const Line& line, const Translate& translate)
{
    bool whole = true;
    bool refused = false;
    // The program's own texts and what it gives them: never too long.
    std::string in_english = render_within(line, english, static_cast<size_t>(-1), &whole, &refused);
    if (is_english(translate))
        return in_english;
    std::string out =
        render_within(line, translate, translated_line_limit(in_english.size()), &whole, &refused);
    if (refused || !whole)
        note_catalogue_refused();
    return whole ? out : in_english;
}

}  // namespace engine
