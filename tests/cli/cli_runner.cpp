/*
 * Wraps arguments into a call and splits or searches the text a run printed.
 */
#include "cli_runner.h"

CliCall cli_call(std::vector<std::string> args)
{
    CliCall call;
    call.args = std::move(args);
    return call;
}

std::vector<std::string> CliRun::lines() const
{
    std::vector<std::string> result;
    size_t start = 0;
    // "a\n\nb" gives "a", "", "b"; a final newline adds no empty line.
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        result.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // Matches don't overlap: "aaa" holds "aa" once. An empty what would never advance, so it
    // counts 0.
    for (size_t at = text.find(what); !what.empty() && at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}
