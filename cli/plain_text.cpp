#include "cli/plain_text.h"

#include "engine/log_line.h"
#include "engine/result_line.h"

#include <regex>

namespace {

const std::string rule(40, '-');

// What the log takes for rich text: something like a tag before the first
// line break.
bool looks_like_markup(const std::string& line)
{
    static const std::regex tag("<[A-Za-z/!][^<>]*>");
    return std::regex_search(line.substr(0, line.find('\n')), tag);
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string markup_to_text(std::string text)
{
    const auto icase = std::regex::ECMAScript | std::regex::icase;
    // In markup a line break is only what a tag says.
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    text = std::regex_replace(text, std::regex("<br\\s*/?>", icase), "\n");
    text = std::regex_replace(text, std::regex("<hr[^<>]*>", icase), "\n" + rule + "\n");
    text = std::regex_replace(text, std::regex("<[^<>]*>"), "");
    replace_all(text, "&lt;", "<");
    replace_all(text, "&gt;", ">");
    replace_all(text, "&quot;", "\"");
    replace_all(text, "&nbsp;", " ");
    replace_all(text, "&amp;", "&");
    if (!text.empty() && text[0] == '\n')
        text.erase(0, 1);
    return text;
}

}  // namespace

std::vector<std::string> plain_lines(const std::string& line)
{
    if (line == engine::render(engine::separator()))
        return {rule};
    const std::string text = looks_like_markup(line) ? markup_to_text(line) : line;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}
