// How the log shows one line: as paragraphs of text runs, as a rich text
// view takes it. A line with something like a tag before its first line
// break is markup (the start-up hints, the separator): white space
// collapses, <br> starts a new line, <hr> is a horizontal rule in a
// paragraph of its own (below the line's first, even an empty one), <strong> or
// <b> is bold and <span style="color:#RRGGBB;"> coloured. Any other line is
// plain text, in which each line break starts a new paragraph (so a
// trailing one leaves an empty paragraph).
#pragma once

#include "text/log_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct LogRun {
    std::string text;  // UTF-8
    bool bold = false;
    bool coloured = false;
    uint32_t colour = 0;  // 0xRRGGBB when coloured
};

struct LogParagraph {
    bool rule = false;         // a horizontal rule, no runs
    std::vector<LogRun> runs;  // none: an empty line
};

std::vector<LogParagraph> log_paragraphs(const std::string& line);
// The same for a rendered line that may hold markup only when markup is
// true (is_markup of the line it was rendered from): otherwise it is plain
// text whatever it looks like.
std::vector<LogParagraph> log_paragraphs(const std::string& line, bool markup);

// The paragraphs' text without the styles, one string each; a rule is the
// given text.
std::vector<std::string> log_text_lines(const std::string& line, const std::string& rule);
std::vector<std::string> log_text_lines(const std::string& line, const std::string& rule, bool markup);

// Whether the line's markup is the program's own: the separator, or a fixed
// text with tags (the start-up hints). A file name or a cartridge title
// with "<br>" in it never makes a line markup, so it cannot break a line or
// style one.
bool is_markup(const Line& line);

}  // namespace engine
