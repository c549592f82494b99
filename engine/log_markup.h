// How the log shows one line: as paragraphs of text runs, as a rich text
// view takes it. A line with something like a tag before its first line
// break is markup (the start-up hints, the separator): white space
// collapses, <br> starts a new line, <hr> is a horizontal rule in a
// paragraph of its own (below the line's first, even an empty one), <strong> or
// <b> is bold and <span style="color:#RRGGBB;"> coloured. Any other line is
// plain text, in which each line break starts a new paragraph (so a
// trailing one leaves an empty paragraph).
#pragma once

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

// The paragraphs' text without the styles, one string each; a rule is the
// given text.
std::vector<std::string> log_text_lines(const std::string& line, const std::string& rule);

}  // namespace engine
