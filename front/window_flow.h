// The window's steps from a button or a drop to a job and back, the same in
// the Qt window and in the Win32 window: each window is a WindowFace and
// calls these from its buttons, its drop, its job's end, its close and the
// desktop session's end. Look for the adapter first and say why not (then
// perhaps the no-adapter question); the dialogs and the questions before a
// job; the result line, the separator and the bar at its end; the dialog's
// folder kept once the job worked; the close question. Standard C++ only.
#pragma once

#include "front/window_face.h"
#include "text/log_line.h"

#include <functional>
#include <memory>
#include <string>

namespace host {
class FixedVolumeHost;
class Host;
}  // namespace host

namespace engine {

// The line a job gives when it finds no adapter (in the job's context).
Piece not_found_line(JobKind kind);
// A file dialog's name in the settings: "dump", "flash", "backup_save",
// "restore_save" (and "adapter_folder", which keeps none).
const char* dialog_folder_name(Dialog dialog);
// Shown beside the window (Win32: its shutdown block reason) while the
// session waits for the job to stop.
Line session_wait_reason(JobKind kind);

class WindowFlow {
public:
    explicit WindowFlow(WindowFace& face);
    // A chosen adapter's folder stops being the host.
    ~WindowFlow();
    WindowFlow(const WindowFlow&) = delete;
    WindowFlow& operator=(const WindowFlow&) = delete;

    // The buttons. Each does nothing unless idle().
    void info();
    void dump();
    void flash();
    void backup_save();
    void restore_save();
    // A ROM file dropped on the window, served once the drop is over: the
    // window may have become busy meanwhile; the question names the file and
    // what the cartridge holds now.
    void dropped(const std::string& path);
    // A Flash of path once chosen: the header question, then the job.
    void flash_file(const std::string& path);

    // The window's job of kind runs, also one started without the flow:
    // the close and Quit now questions speak of it.
    void job_started(JobKind kind) { kind_ = kind; }

    // The started job ended with err (1: it worked). For Info, 0 means it
    // did not run to its end. True when the window is to close now (it was
    // closed while the job ran).
    bool job_ended(int err);

    // The window is being closed.
    enum class Closing {
        now,         // nothing runs: close
        not_now,     // No to the close question: stay
        waiting,     // asked before and the job is being stopped: stay (the
                     // window may offer Quit now at once)
        after_stop,  // the job was asked to stop: close once it has ended
    };
    Closing may_close();
    // The question some seconds into waiting for a job that does not stop:
    // Quit now or Wait (the default), in words for the running job.
    Question stuck_question() const;
    // Quit now was answered: the running job's noted temporary files are
    // removed; true when it still runs, so the process is to end at once.
    bool quit_now();

    // The desktop session ends: as Yes to the close question, asked of
    // nobody. True when a job was asked to stop and is to be waited for
    // (the report ends by itself).
    bool session_ending();
    // The session ended (ends) or goes on after all.
    void session_ended(bool ends);

    // No job runs and the window is not closing.
    bool idle() const;
    // The job started last (the running one while one runs).
    JobKind kind() const { return kind_; }

private:
    void run(JobKind kind);
    // The header question, then the Flash; from_dialog: the Flash dialog's
    // folder is kept once it worked.
    void flash_after_header(const std::string& path, bool from_dialog);
    bool adapter_attached(JobKind kind, const std::function<void()>& again);
    void offer_adapter_folder(JobKind kind, const std::function<void()>& again);
    // The job starts; dialog's folder is kept once it worked with file.
    void start(const JobOrder& order, Dialog dialog, const std::string& file);
    // A job's end other than Info's: result line, separator, bar, buttons.
    void finish(int err);

    WindowFace& face_;
    JobKind kind_ = JobKind::info;
    bool started_ = false;  // a job was started and its end is awaited
    bool closing_ = false;
    bool session_ending_ = false;
    bool remember_ = false;
    Dialog dialog_ = Dialog::dump;
    std::string dialog_file_;
    std::unique_ptr<host::FixedVolumeHost> chosen_host_;
    host::Host* host_before_ = nullptr;
};

}  // namespace engine
