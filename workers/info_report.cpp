/*
 * Runs the engine's report in the caller's thread, passing its lines through a sink that
 * translates them and drops phases and progress.
 */
#include "workers/info_report.h"

#include "engine/info_report.h"
#include "workers/qt_line.h"

namespace {

class LineSink : public engine::Sink {
public:
    explicit LineSink(const std::function<void(const QString&)>& append_line) : append_line_(append_line) {}
    void show(const engine::Line& line) override { append_line_(qt_text(line)); }
    void phase_started(engine::Phase, engine::Unit, long long) override {}
    void phase_progress(long long) override {}
    void phase_finished() override {}
    void progress(int, int) override {}
    bool stop_requested() override { return false; }

private:
    // A reference, not a copy: the caller's function must outlive the sink, which lasts for one
    // info_report call.
    const std::function<void(const QString&)>& append_line_;
};

}  // namespace

bool info_report(const std::function<void(const QString&)>& append_line)
{
    LineSink sink(append_line);
    return engine::info_report({}, sink);
}
