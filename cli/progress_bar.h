// The job's progress on standard error, only when that is a terminal: one
// line per phase, redrawn in place while the phase runs and kept, with its
// time, once it is done; after the result, the job's whole time.
#pragma once

#include "front/phase_watch.h"
#include "text/log_line.h"

#include <cstddef>
#include <string>

class ProgressBar {
public:
    ProgressBar(bool enabled, engine::Translate translate);

    // The engine's phase calls (engine/sink.h), with the time they came at.
    void phase_started(engine::Phase phase, engine::Unit unit, long long total, double now);
    void phase_progress(long long done, double now);
    void phase_finished(double now);
    // Redraws the running phase's line when it has changed, so the time
    // left moves on between the job's steps.
    void tick(double now);
    // Takes the running phase's line off the screen, e.g. before a log line
    // is printed; the next redraw puts it back.
    void clear();
    // After the result: a line with the job's whole time, when it ran a phase.
    void job_ended(double seconds);

private:
    void draw(double now, bool now_or_never);

    bool enabled_;
    engine::Translate translate_;
    engine::PhaseWatch watch_;
    bool any_phase_ = false;
    std::string drawn_;  // the running phase's text as last drawn
    double drawn_at_ = 0;
    size_t shown_ = 0;  // columns of it on the screen now
    size_t width_ = 0;  // the columns a line may take, as last read
};

// A phase's line: its name, how much of how much in the phase's unit
// (B, KiB, MiB, or sectors), the percentage, the rate, and the time left
// (once it can be told) or, finished, the time it took. At most columns
// wide: what does not fit goes, the rate first, then the counts, the time
// and the name's padding, the percentage last.
std::string phase_line(const engine::PhaseWatch& watch, double now, const engine::Translate& translate,
                       size_t columns = static_cast<size_t>(-1));

// Columns a terminal gives the UTF-8 text (East Asian wide characters two).
size_t text_columns(const std::string& text);
