#include "cli/plain_text.h"

#include "engine/log_line.h"
#include "engine/result_line.h"

namespace {

const std::string rule(40, '-');

}  // namespace

std::vector<std::string> plain_lines(const std::string& line)
{
    if (line == engine::render(engine::separator()))
        return {rule};
    // The separator is the program's only markup. Anything else is text as
    // it is: a name holding "<br>" must not break a line of its own.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = line.find('\n'); end != std::string::npos; end = line.find('\n', start)) {
        lines.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(line.substr(start));
    return lines;
}
