// Leaving the program while a job runs.
#pragma once

class Gui;

// Asks a running Flash or Dump job to stop and waits until its thread has
// ended, so the process never exits in the middle of an adapter command or
// a file write. Called once the event loop is over.
void stop_jobs(Gui& gui);
