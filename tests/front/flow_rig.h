// One window flow over a recording face, on the simulated adapter, with a
// folder for the dialogs' files; and the check of a row's record.
#pragma once

#include "front/window_flow.h"
#include "recording_face.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <functional>
#include <string>
#include <vector>

struct FlowRig {
    FlowRig();
    ~FlowRig();  // the desktop advice off again

    // No adapter: the only removable volume is not one.
    void unplug();
    // The desktop advice, with the no-adapter question.
    void advise();

    TempDir dir;
    SimEnv sim;
    RecordingFace face;
    engine::WindowFlow flow;
};

// A row of a table: what the user and the window do, and the record they
// leave. An expected entry is the start of a recorded one; "..." stands
// for any number of entries.
struct FlowRow {
    const char* name;
    std::function<void(FlowRig&)> act;
    std::vector<std::string> expected;
};

// Empty when the record fits the expected one; else both, side by side.
std::string record_mismatch(const std::vector<std::string>& record, const std::vector<std::string>& expected);
void check_rows(const std::vector<FlowRow>& rows);
