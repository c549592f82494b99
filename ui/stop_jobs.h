// Leaving the program while a job runs.
#pragma once

#include <functional>

class Gui;
class QWidget;

// Asks a running Flash or Dump job to stop and waits until its thread has
// ended, so the process never exits in the middle of an adapter command or
// a file write. The window's event loop runs meanwhile (it repaints, takes
// the job's last lines); when the job has not stopped after some seconds
// (a call into the adapter or a file that does not answer), the window
// asks whether to quit now (quit_now_question), and Quit now removes the
// job's temporary file and ends the process. Called once the event loop is
// over, and when the window closes while a job runs.
void stop_jobs(Gui& gui);

// Whether a Flash or a Dump is running on the window's workers.
bool job_running(const Gui& gui);

// Asks whether to stop the running job and quit, saying what stopping
// means now (a Dump writes no file; a Flash leaves a partly written
// cartridge). No is the default. True for Yes. While stop_jobs waits, it
// offers Quit now instead, and gives false: the wait goes on.
bool confirm_stop_and_quit(Gui& gui);

// For tests: how long stop_jobs waits before it offers Quit now, and what
// Quit now does once the temporary files are gone (by default it ends the
// process at once, with status 1).
void set_quit_now(int after_ms, std::function<void()> quit);
