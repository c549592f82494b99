// Where the command line writes: the log lines as plain text on standard
// output; its own messages and the progress bar on standard error. The
// job's thread and the main thread may both write. Lost standard output (a
// full disk, a closed descriptor) is said once on standard error, and the
// exit status becomes 1; a reader that went away (a closed pipe) is its
// own choice: nothing more is written, nothing is said, and the status is
// the job's own.
#pragma once

#include "cli/progress_bar.h"
#include "engine/sink.h"
#include "front/sector_map_model.h"
#include "text/log_line.h"

#include <mutex>
#include <string>

class CliOutput {
public:
    CliOutput(engine::Translate translate, bool progress_bar);

    // Text as it is on standard output (once a write has failed, nothing
    // more is tried).
    void print(const std::string& text);
    // One log line, as the window's log would show it.
    void log_line(const engine::Line& line);
    // The window's print_error: the result line and the separator.
    void result(int err);
    // A message of the command line's own on standard error.
    void error_line(const engine::Line& line);
    // The job's phases (engine/sink.h), to the progress lines.
    void phase_started(engine::Phase phase, engine::Unit unit, long long total);
    void phase_progress(long long done);
    void phase_finished();
    // Lets the running phase's time left move on between the job's steps.
    void tick_progress();
    // Takes the running phase's line off the screen.
    void end_progress();
    // After the result: the job's whole time, under the progress lines.
    void job_time(double seconds);

    // --map: the job's sector events kept in a map (from the job's thread),
    // printed after the job, a line per chip and the legend.
    void keep_map();
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event);
    // A job starts: every sector not looked at.
    void clear_map();
    // The map, when kept, on standard output.
    void print_map();

    // The exit status to leave with: status, or 1 when anything written to
    // standard output was lost other than to a reader that went away.
    int finish(int status);

    // The line in the user's language.
    std::string text(const engine::Line& line) const;

private:
    void print_locked(const std::string& text);
    // Once per process, when a text of the catalogue was not used: says so
    // on standard error.
    void say_catalogue_notice_locked();

    engine::Translate translate_;
    std::mutex lock_;
    ProgressBar bar_;
    bool stdout_lost_ = false;
    bool reader_gone_ = false;  // lost to a closed pipe
    bool keep_map_ = false;
    engine::SectorMapModel map_;
};
