/*
 * Keeps log lines as lists of typed pieces and turns them into text only in render, so the same
 * Line can be shown in different languages. render passes each piece to append, which hands
 * translated text with arguments to fill; fill calls append again for each argument, so arguments
 * may be translated and have arguments themselves. Plain and path text is escaped on the way out,
 * while markup and translated text are not.
 */
#include "engine/log_line.h"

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

// Works on a copy and leaves this piece as it was, so calls can be chained. Order decides the
// number: the first call fills %1, the second %2.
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

// digits is a minimum width filled with zeros: 0x1F with 6 digits in upper case gives 00001F.
// Larger values are not shortened to it.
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

// Bytes from 0x80 up pass through, apart from the control pairs caught first, so UTF-8 names stay
// readable. A backslash is not escaped, so the result cannot be turned back into the original
// bytes.
std::string shown_as_text(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // U+0080 to U+009F in UTF-8: controls too (0x9B opens a terminal
        // sequence as ESC [ does).
        if (c == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
            const unsigned char next = static_cast<unsigned char>(bytes[++i]);
            out += "\\u00";
            out += digits[next >> 4];
            out += digits[next & 0xF];
            continue;
        }
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

namespace {

// Declared ahead because fill and append call each other.
void append(std::string& out, const Piece& piece, const Translate& translate);

// Every %N (N from 1 to 99) that has an argument is replaced in one pass,
// so a placeholder inside an argument stays as it is.
void fill(std::string& out, const std::string& text, const std::vector<Piece>& args,
          const Translate& translate)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            size_t n = static_cast<size_t>(text[i + 1] - '0');
            size_t end = i + 2;
            // A second digit is always taken: with three arguments %12 stays as written and does
            // not become the first argument followed by 2.
            if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                n = n * 10 + static_cast<size_t>(text[end] - '0');
                ++end;
            }
            if (n <= args.size()) {
                append(out, args[n - 1], translate);
                // The loop's own increment then lands on the first character after the
                // placeholder.
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
}

void append(std::string& out, const Piece& piece, const Translate& translate)
{
    if (piece.kind() == Piece::Kind::markup) {
        out += piece.text();
        return;
    }
    if (piece.kind() != Piece::Kind::translated) {
        out += shown_as_text(piece.text());
        return;
    }
    // An empty translate shows the source text itself.
    const std::string text = translate ? translate(piece.context(), piece.text().c_str()) : piece.text();
    if (piece.args().empty())
        out += text;
    else
        fill(out, text, piece.args(), translate);
}

}  // namespace

std::string render(const Line& line, const Translate& translate)
{
    std::string out;
    for (const Piece& piece : line.pieces())
        append(out, piece, translate);
    return out;
}

}  // namespace engine
