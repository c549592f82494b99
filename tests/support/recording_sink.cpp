#include "support/recording_sink.h"

#include <algorithm>
#include <ostream>

void RecordingSink::show(const engine::Line& line)
{
    lines.push_back(engine::render(line));
}

void RecordingSink::phase_started(engine::Phase phase, engine::Unit unit, long long total)
{
    // The phase is still recorded, so the calls that follow have an entry to act on.
    if (total < 1)
        phase_faults.push_back("a phase of total " + std::to_string(total));
    phases.push_back(RecordedPhase{phase, unit, total});
}

void RecordingSink::phase_progress(long long done)
{
    if (phases.empty() || phases.back().finished) {
        phase_faults.push_back("progress " + std::to_string(done) + " outside a phase");
        return;
    }
    RecordedPhase& p = phases.back();
    // Repeating a value is allowed: at 5 of 10, a report of 5 passes, while 4 or 11 is a fault.
    if (done < p.done || done > p.total)
        phase_faults.push_back("progress " + std::to_string(done) + " after " + std::to_string(p.done) +
                               " of " + std::to_string(p.total));
    p.done = done;
    ++p.steps;
}

void RecordingSink::phase_finished()
{
    if (phases.empty() || phases.back().finished) {
        phase_faults.push_back("a finish outside a phase");
        return;
    }
    RecordedPhase& p = phases.back();
    if (p.done != p.total)
        phase_faults.push_back("finished at " + std::to_string(p.done) + " of " + std::to_string(p.total));
    p.finished = true;
}

void RecordingSink::progress(int value, int maximum)
{
    pairs.emplace_back(value, maximum);
    if (on_progress)
        on_progress(value, maximum);
}

RecordedPhase phase_ended(engine::Phase phase, engine::Unit unit, long long total, long long done,
                          bool finished)
{
    RecordedPhase p{phase, unit, total};
    p.done = done;
    p.finished = finished;
    return p;
}

RecordedPhase phase_done(engine::Phase phase, engine::Unit unit, long long total)
{
    return phase_ended(phase, unit, total, total, true);
}

void PrintTo(const RecordedPhase& p, std::ostream* os)
{
    // Indexed by the enum's value, so the order must follow engine::Phase.
    static const char* const names[] = {"reading", "reading_again", "comparing",
                                        "erasing", "programming",   "verifying"};
    *os << names[static_cast<int>(p.phase)] << " " << p.done << "/" << p.total
        << (p.unit == engine::Unit::bytes ? " bytes" : " sectors") << (p.finished ? " finished" : " left");
}

std::string all_lines(const RecordingSink& sink)
{
    std::string s;
    for (const std::string& l : sink.lines)
        s += l + "\n";
    return s;
}

bool has_line(const RecordingSink& sink, const std::string& text)
{
    return std::find(sink.lines.begin(), sink.lines.end(), text) != sink.lines.end();
}
