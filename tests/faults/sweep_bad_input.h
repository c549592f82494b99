// The sweep's bad-input row: for each job a list of named cases (no adapter,
// no or the wrong cartridge, missing, empty, oversized or odd files, output
// names that cannot be written), each run once through the window.
#pragma once

#include "sweep_rig.h"

int bad_input_case_count(SweepJob job);
const char* bad_input_case_name(SweepJob job, int index);
Verdict run_bad_input_case(SweepBench& bench, int index);
