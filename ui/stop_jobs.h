// Leaving the program while a job runs: the wait for its end, in the Qt
// window's own way (a nested event loop). What is asked and said comes
// from the window flow (front/window_flow.h).
#pragma once

#include <functional>

class Gui;

// Asks a running Flash, Dump or save job to stop and waits until its thread
// has ended, so the process never exits in the middle of an adapter command
// or a file write. The window's event loop runs meanwhile (it repaints,
// takes the job's last lines); when the job has not stopped after some
// seconds (a call into the adapter or a file that does not answer), the
// window offers Quit now (WindowFlow::stuck_question), which removes the
// job's temporary file and ends the process. Called once the event loop is
// over, and when the window closes while a job runs.
void stop_jobs(Gui& gui);

// Tells the window flow which job runs on the workers (also one started
// on a worker directly), for its close and Quit now questions.
void note_running_job(Gui& gui);
// Asks each running worker to stop at its next step.
void request_stop(Gui& gui);
// Whether a Flash, a Dump or a save job is running on the window's workers.
bool job_running(const Gui& gui);

// The window is closed again while stop_jobs waits: Quit now at once (or
// the box raised, when it is open already).
void offer_quit_now(Gui& gui);

// For tests: how long stop_jobs waits before it offers Quit now, and what
// Quit now does once the temporary files are gone (by default it ends the
// process at once, with status 1).
void set_quit_now(int after_ms, std::function<void()> quit);
