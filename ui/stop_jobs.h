// Leaving the program while a job runs.
#pragma once

class Gui;
class QWidget;

// Asks a running Flash or Dump job to stop and waits until its thread has
// ended, so the process never exits in the middle of an adapter command or
// a file write. Called once the event loop is over, and when the window
// closes while a job runs.
void stop_jobs(Gui& gui);

// Whether a Flash or a Dump is running on the window's workers.
bool job_running(const Gui& gui);

// Asks whether to stop the running job and quit, saying what stopping
// means now (a Dump writes no file; a Flash leaves a partly written
// cartridge). No is the default. True for Yes.
bool confirm_stop_and_quit(Gui& gui);
