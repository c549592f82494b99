/*
 * Turns one log line into paragraphs of styled runs, or into bare strings. log_paragraphs picks
 * between two ways: a line that may be markup and has a tag goes through a fresh MarkupReader,
 * which scans it once from left to right; any other line is split at its line breaks.
 * log_text_lines flattens either result. is_markup works earlier, on the pieces a line is built
 * from, and supplies the flag that the later calls take.
 */
#include "front/log_markup.h"

#include <cctype>
#include <cstdlib>
#include <regex>

namespace engine {

namespace {

// A letter, a slash or an exclamation mark must directly follow the angle bracket, so "a < b > c"
// stays plain while "a<br>b" counts. Text after the first line break is not looked at.
bool looks_like_markup(const std::string& line)
{
    static const std::regex tag("<[A-Za-z/!][^<>]*>");
    return std::regex_search(line.substr(0, line.find('\n')), tag);
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The colour a span's style gives (color:#RRGGBB), if any.
bool span_colour(const std::string& tag, uint32_t* colour)
{
    static const std::regex color("color\\s*:\\s*#([0-9a-f]{6})", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(tag, m, color))
        return false;
    *colour = static_cast<uint32_t>(std::strtoul(m[1].str().c_str(), nullptr, 16));
    return true;
}

const struct {
    const char* name;
    const char* text;
} entities[] = {{"&lt;", "<"},    {"&gt;", ">"},   {"&amp;", "&"},
                {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};

class MarkupReader {
public:
    std::vector<LogParagraph> read(const std::string& line)
    {
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '<') {
                const size_t end = line.find('>', i);
                // A bracket that is never closed falls through and is shown as an ordinary
                // character.
                if (end != std::string::npos) {
                    // Lower case lets <BR> and <Strong> match the names that tag() compares with.
                    // A tag it does not know vanishes without leaving text.
                    tag(lower(line.substr(i + 1, end - i - 1)));
                    i = end + 1;
                    continue;
                }
            }
            if (line[i] == '&') {
                bool known = false;
                // The scan moves past the whole entity, so decoded text is not read again:
                // "&amp;lt;" shows as "&lt;" and does not become a bracket. An unknown entity such
                // as "&copy;" keeps its ampersand and shows as written.
                for (const auto& e : entities) {
                    if (line.compare(i, std::char_traits<char>::length(e.name), e.name) == 0) {
                        text(e.text);
                        i += std::char_traits<char>::length(e.name);
                        known = true;
                        break;
                    }
                }
                if (known)
                    continue;
            }
            if (is_space(line[i])) {
                while (i < line.size() && is_space(line[i]))
                    ++i;
                space();
                continue;
            }
            // Going byte by byte does not split UTF-8 characters between runs, as append() joins
            // text of the same style.
            text(std::string(1, line[i]));
            ++i;
        }
        // A line a <br> started shows even when empty.
        if (!current_.runs.empty() || after_break_)
            end_paragraph();
        return paragraphs_;
    }

private:
    void tag(const std::string& t)
    {
        // The name ends at white space or a slash, so "br /" gives "br". For a closing tag the
        // search starts after its own slash, which keeps "/span" whole.
        const std::string name = t.substr(0, t.find_first_of(" \t\n/", t[0] == '/' ? 1 : 0));
        if (name == "br") {
            end_paragraph();
            after_break_ = true;
        } else if (name == "hr") {
            // The rule is a paragraph of its own; the line's first paragraph
            // stays, empty, above it.
            if (!current_.runs.empty() || paragraphs_.empty())
                end_paragraph();
            LogParagraph rule;
            rule.rule = true;
            paragraphs_.push_back(rule);
            current_ = LogParagraph();
            // The rule takes the place of the line a <br> before it had started, so "a<br><hr>"
            // gives "a" and the rule, with no empty paragraph after it.
            after_break_ = false;
        } else if (name == "strong" || name == "b") {
            ++bold_;
        } else if (name == "/strong" || name == "/b") {
            if (bold_ > 0)
                --bold_;
        } else if (name == "span") {
            Colour c{false, 0};
            c.set = span_colour(t, &c.colour);
            // A span without a colour is pushed too, so that each </span> takes off the entry of
            // its own span and an outer colour comes back at the right place.
            colours_.push_back(c);
        } else if (name == "/span") {
            if (!colours_.empty())
                colours_.pop_back();
        }
    }

    // One space where a run of white space was, in the style it stands in;
    // none at the start or the end of a line.
    void space()
    {
        // Calling back() on the text relies on no run ever being empty: append() is given at least
        // one character, and end_paragraph() drops a run it has emptied.
        if (current_.runs.empty() || current_.runs.back().text.back() == ' ')
            return;
        append(" ");
    }

    void text(const std::string& t) { append(t); }

    void append(const std::string& t)
    {
        LogRun style;
        style.bold = bold_ > 0;
        // The innermost span that sets a colour wins; spans without one are passed over, so their
        // text keeps the outer colour.
        for (auto c = colours_.rbegin(); c != colours_.rend(); ++c) {
            if (c->set) {
                style.coloured = true;
                style.colour = c->colour;
                break;
            }
        }
        if (!current_.runs.empty()) {
            LogRun& last = current_.runs.back();
            if (last.bold == style.bold && last.coloured == style.coloured && last.colour == style.colour) {
                last.text += t;
                return;
            }
        }
        style.text = t;
        current_.runs.push_back(style);
    }

    void end_paragraph()
    {
        // White space before a <br> or the line's end has already become a space by now and is
        // taken off here. In "a<b> </b><br>" that space is a bold run of its own, which goes with
        // it.
        if (!current_.runs.empty() && current_.runs.back().text.back() == ' ') {
            current_.runs.back().text.pop_back();
            if (current_.runs.back().text.empty())
                current_.runs.pop_back();
        }
        paragraphs_.push_back(current_);
        // Only the paragraph starts anew: bold_ and colours_ stay, so a style opened before a <br>
        // goes on after it.
        current_ = LogParagraph();
    }

    struct Colour {
        bool set;
        uint32_t colour;
    };
    std::vector<LogParagraph> paragraphs_;
    LogParagraph current_;
    bool after_break_ = false;
    int bold_ = 0;
    std::vector<Colour> colours_;
};

}  // namespace

std::vector<LogParagraph> log_paragraphs(const std::string& line)
{
    return log_paragraphs(line, true);
}

std::vector<LogParagraph> log_paragraphs(const std::string& line, bool markup)
{
    if (markup && looks_like_markup(line))
        return MarkupReader().read(line);
    std::vector<LogParagraph> paragraphs;
    size_t start = 0;
    // The paragraph is added before the test for the end, so an empty line still gives one empty
    // paragraph, and "a\nb" gives two.
    for (;;) {
        const size_t end = line.find('\n', start);
        LogParagraph p;
        const std::string text =
            line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty())
            p.runs.push_back(LogRun{text});
        paragraphs.push_back(p);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return paragraphs;
}

std::vector<std::string> log_text_lines(const std::string& line, const std::string& rule)
{
    return log_text_lines(line, rule, true);
}

std::vector<std::string> log_text_lines(const std::string& line, const std::string& rule, bool markup)
{
    std::vector<std::string> lines;
    for (const LogParagraph& p : log_paragraphs(line, markup)) {
        if (p.rule) {
            lines.push_back(rule);
            continue;
        }
        std::string text;
        for (const LogRun& run : p.runs)
            text += run.text;
        lines.push_back(text);
    }
    return lines;
}

namespace {

// Looks at a translated piece's fixed text and then, recursively, at its arguments. Pieces of
// other kinds count as no markup whatever they contain, which is what keeps a "<br>" inside a name
// from having any effect.
bool has_own_markup(const Piece& piece)
{
    if (piece.kind() == Piece::Kind::markup)
        return true;
    if (piece.kind() != Piece::Kind::translated)
        return false;
    if (looks_like_markup(piece.text()))
        return true;
    for (const Piece& arg : piece.args())
        if (has_own_markup(arg))
            return true;
    return false;
}

}  // namespace

bool is_markup(const Line& line)
{
    for (const Piece& piece : line.pieces())
        if (has_own_markup(piece))
            return true;
    return false;
}

}  // namespace engine
