// What a window shows and does for the window flow (front/window_flow.h):
// the few calls the Qt window and the Win32 window each make in their own
// toolkit, so that both run the same steps from a button to a job and back.
// Standard C++ only: neither window's toolkit is seen here.
#pragma once

#include "text/log_line.h"

#include <functional>
#include <string>

namespace engine {

// The jobs a window runs, one at a time.
enum class JobKind { info, dump, flash, save_backup, save_restore };

// The window's dialogs: the file dialogs (each opens in its own folder, kept
// in the settings' dialog_folders_group under dialog_folder_name) and the
// folder dialog for the adapter's folder.
enum class Dialog {
    flash,         // an existing ROM file
    dump,          // a file to write, offered a name
    backup_save,   // a file to write, offered a name
    restore_save,  // an existing save file
    adapter_folder,
};

// The icon a question is shown with.
enum class Tone { question, information, warning };

// A question of two answers, the second the default (Escape and closing the
// box give it too). Without answers of its own: Yes and No.
struct Question {
    Line title;
    Line text;
    Line first;   // empty: "Yes"
    Line second;  // empty: "No"
    Tone tone = Tone::question;
};

// A job as the window starts it: a file for all but Info; force: a restore
// of a save named after another game, asked about already.
struct JobOrder {
    JobKind kind = JobKind::info;
    std::string path;  // UTF-8, as the dialogs and the drop gave it
    bool force = false;
};

class WindowFace {
public:
    virtual ~WindowFace() = default;

    // One line into the log; the separator is drawn as the window's rule.
    virtual void append(const Line& line) = 0;
    // The log follows its end again, wherever the reader had scrolled to.
    virtual void show_end() = 0;
    // True for the first answer (Yes). Modal: the window waits for it.
    virtual bool ask(const Question& question) = 0;
    // A file or folder from the dialog, empty when cancelled. offered: for
    // the dialogs that write a file, a bare name (offered in the dialog's
    // own folder) or a path typed before (offered as it is).
    virtual std::string choose(Dialog dialog, const std::string& offered) = 0;
    // The dialog opens where chosen_file is from now on.
    virtual void remember_folder(Dialog dialog, const std::string& chosen_file) = 0;
    // Busy: the job buttons off; Stop on only when stoppable.
    virtual void set_busy(bool busy, bool stoppable) = 0;
    // The bar shows a job's end (worked or not), or nothing.
    virtual void bar_ended(bool ok) = 0;
    virtual void bar_idle() = 0;
    // Clears the last job's sector map and starts the job; false when it
    // could not be started. Its end comes back as WindowFlow::job_ended,
    // possibly before start returns (a job the window runs in place).
    virtual bool start(const JobOrder& order) = 0;
    // Whether the job started last still runs.
    virtual bool running() const = 0;
    // Asks the running job to stop at its next step.
    virtual void request_stop() = 0;
    // Runs what once the current question and dialog are gone, from the
    // window's own event loop.
    virtual void later(std::function<void()> what) = 0;
};

}  // namespace engine
