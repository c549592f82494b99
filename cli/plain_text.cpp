#include "cli/plain_text.h"

#include "engine/result_line.h"
#include "front/log_markup.h"
#include "text/log_line.h"

namespace {

const std::string rule(40, '-');

}  // namespace

std::vector<std::string> plain_lines(const std::string& line, bool markup)
{
    // One rule, without the empty lines a window shows around it.
    if (markup && line == engine::render(engine::separator()))
        return {rule};
    return engine::log_text_lines(line, rule, markup);
}
