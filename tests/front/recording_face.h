// A window face that records what the window flow asks of it, one short
// text per call, and answers from a script: the questions' answers and the
// dialogs' choices in order (none left: No, and a cancelled dialog). What
// later() is given waits until the test runs it, as a window's event loop
// would. The test's folder shows as "DIR" in the record, and a path
// separator as "/".
#pragma once

#include "front/window_face.h"
#include "front/window_flow.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class RecordingFace : public engine::WindowFace {
public:
    explicit RecordingFace(std::string dir = std::string()) : dir_(std::move(dir)) {}

    std::vector<std::string> calls;
    std::deque<bool> answers;
    std::deque<std::string> choices;  // "DIR/..." stands for the test's folder
    bool job_running = false;
    bool starts = true;  // what start() gives
    // When set, start() runs the job in place: the flow hears its end
    // before start() returns (the Qt window's Info does so).
    engine::WindowFlow* ends_in_place = nullptr;
    int in_place_result = 1;
    std::vector<std::function<void()>> queued;

    // Runs what later() was given, in order.
    void run_queued();
    // The record so far, emptied.
    std::vector<std::string> take();

    void append(const engine::Line& line) override;
    void show_end() override;
    bool ask(const engine::Question& question) override;
    std::string choose(engine::Dialog dialog, const std::string& offered) override;
    void remember_folder(engine::Dialog dialog, const std::string& chosen_file) override;
    void set_busy(bool busy, bool stoppable) override;
    void bar_ended(bool ok) override;
    void bar_idle() override;
    bool start(const engine::JobOrder& order) override;
    bool running() const override { return job_running; }
    void request_stop() override;
    void later(std::function<void()> what) override;

private:
    std::string shown(const std::string& text) const;
    std::string real(const std::string& text) const;
    std::string dir_;
};

// What a job kind is called in the record.
const char* kind_name(engine::JobKind kind);
// The record's texts: a line as the log shows it in English, with the
// folder as "DIR".
std::string english_text(const engine::Line& line);
