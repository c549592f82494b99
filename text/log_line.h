// Log lines as the jobs give them: pieces that each front end turns into its
// own text, the program's fixed texts translated in their context. A line
// that was always joined from separately translated parts ("FILE: " and a
// name, "SIZE: ", a number and "KB") stays joined from the same parts, so
// the catalogue's entries keep their meaning.
#pragma once

#include "text/translation_markers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Piece {
public:
    enum class Kind {
        translated,  // a fixed text of the program; %1, %2, ... stand for its arguments
        plain,       // text as it is, UTF-8 (from the cartridge, the database, a number)
        path,        // a file name as the host's file calls take it
        markup,      // the program's own markup (the separator), as it is
    };

    // Use KESTREL_TR for fixed texts; the catalogue's tools look for it.
    static Piece translated(const char* context, const char* source);
    static Piece plain(std::string utf8);
    static Piece path(std::string bytes);
    static Piece markup(std::string text);

    // The text with one more argument: the first arg() is what %1 stands
    // for, the second %2, and so on.
    Piece arg(Piece value) const;

    Kind kind() const { return kind_; }
    const char* context() const { return context_; }  // translated only
    const std::string& text() const { return text_; }
    const std::vector<Piece>& args() const { return args_; }

private:
    Piece(Kind kind, const char* context, std::string text);

    Kind kind_;
    const char* context_;
    std::string text_;
    std::vector<Piece> args_;
};

inline Piece plain(std::string utf8)
{
    return Piece::plain(std::move(utf8));
}
inline Piece path(std::string bytes)
{
    return Piece::path(std::move(bytes));
}
// Decimal, as the log has always shown numbers.
Piece number(long long n);
// Hexadecimal with at least digits digits (zero-padded), upper or lower case.
Piece hex(uint32_t value, int digits, bool upper);

// One line of the log: its pieces joined as they are.
class Line {
public:
    Line() = default;
    Line(Piece piece);  // NOLINT: a single piece is a line
    Line& operator+=(Piece piece);
    Line& operator+=(const Line& more);
    const std::vector<Piece>& pieces() const { return pieces_; }
    bool empty() const { return pieces_.empty(); }

private:
    std::vector<Piece> pieces_;
};

Line operator+(Line line, Piece piece);
Line operator+(Line line, const Line& more);

// A catalogue: the text for (context, source) in UTF-8; the source itself
// when it has none.
using Translate = std::function<std::string(const char* context, const char* source)>;

// No catalogue: the English source texts.
std::string english(const char* context, const char* source);

// The line as UTF-8 text: fixed texts through translate with their
// arguments filled in, plain texts and file names as shown_as_text shows
// them, markup as it is. Every front end shows lines through it. A
// translation whose placeholders are not its source's is not used, nor one
// that makes the line far longer than in English (a hostile catalogue):
// the English text stands there, and note_catalogue_refused()
// (text/catalogue_refusal.h) records it.
std::string render(const Line& line, const Translate& translate = english);

// Text from outside the program (a file name, a cartridge's title, an
// adapter's identification) as a log line may show it: control characters,
// line and paragraph separators and bidirectional controls written out as
// escapes ("\n", "\t", "\r", "\x1b", "\u009b", "\u2028", "\u202e"), the
// zero width space and the byte order mark too ("\u200b", "\ufeff"), every
// byte that is not UTF-8 as "\xff", and a backslash as "\\", so no line
// break, terminal sequence or reordering in a name can forge a line of its
// own and no two names show alike. Everything else stays; the name given to
// the filesystem is not this text.
std::string shown_as_text(const std::string& bytes);
// A file name as shown_as_text shows it, except on Windows, where a name
// holds no backslash (nor a control character) and the backslashes of a
// path, its separators, stay as they are.
std::string shown_as_path(const std::string& bytes);

}  // namespace engine
