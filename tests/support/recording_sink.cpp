#include "support/recording_sink.h"

void RecordingSink::show(const engine::Line& line)
{
    lines.push_back(engine::render(line));
}

void RecordingSink::progress(int ile, int max)
{
    pairs.emplace_back(ile, max);
    if (on_progress)
        on_progress(ile, max);
}
