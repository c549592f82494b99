// Leaving while a job runs, and the no-adapter question, as both windows
// run them through the window flow, against a recording face: the close
// question per job, the wait and its Quit now, the desktop session's end;
// the adapter's folder chosen for the session and the job run again.
#include "device/discovery.h"
#include "flow_rig.h"
#include "front/window_texts.h"
#include "host/host.h"
#include "host/temp_file_note.h"
#include "support/adapter_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using Closing = engine::WindowFlow::Closing;

namespace {

// Starts a job of kind as its button would, on the simulated adapter.
void start_job(FlowRig& r, engine::JobKind kind)
{
    // The face only records the start and sets job_running, so after this the job counts as
    // running until the test clears that flag. Choices are assigned, not added, which drops
    // whatever a test had scripted before.
    switch (kind) {
    case engine::JobKind::info:
        r.flow.info();
        break;
    case engine::JobKind::dump:
        r.face.choices = {"DIR/image.ngc"};
        r.flow.dump();
        break;
    case engine::JobKind::flash:
        r.flow.flash_file(r.dir.file("missing.ngc"));  // the job says why it cannot
        break;
    case engine::JobKind::save_backup:
        sim::load_official_demo(r.sim.adapter);
        r.face.choices = {"DIR/save.ngf"};
        r.flow.backup_save();
        break;
    case engine::JobKind::save_restore:
        sim::load_official_demo(r.sim.adapter);
        r.face.choices = {"DIR/KESTREL DEMO.ngf"};
        r.flow.restore_save();
        break;
    }
    // Drops the record of the start, so that a test's expected texts begin with what it does next.
    r.face.take();
}

// A folder with what the adapter's volume holds.
std::string adapter_folder(FlowRig& r)
{
    // Gives back the full path. Callers that script it as a choice swap the leading folder for
    // "DIR", which the face's choose() turns back.
    const std::string folder = r.dir.file("adapter");
    std::filesystem::create_directory(host::stream_path(folder));
    write_file(folder + "/X-BRIDGE.DMP", status_file_bytes("NGP-FLOW-FOLDER"));
    write_file(folder + "/CMD.CMD", std::vector<uint8_t>(512));
    return folder;
}

}  // namespace

TEST(WindowFlowClose, TheCloseQuestionSaysWhatStoppingTheRunningJobMeans)
{
    const struct {
        engine::JobKind kind;
        const char* asked;  // empty: stopped unasked
    } jobs[] = {
        {engine::JobKind::info, ""},
        {engine::JobKind::dump,
         "ask! Dump: A Dump is running. Stop it and quit?\nThe image file is then not written."},
        {engine::JobKind::flash, "ask! Flash: A Flash is running. Stop it and quit?"},
        {engine::JobKind::save_backup, "ask! Save data: "},
        {engine::JobKind::save_restore, "ask! Save data: "},
    };
    // Each job is tried with No and with Yes, in a rig of its own. The Info job asks nothing, so
    // its scripted answer stays unused and both rounds must end the same.
    for (const auto& job : jobs) {
        SCOPED_TRACE(kind_name(job.kind));
        for (bool yes : {false, true}) {
            FlowRig r;
            start_job(r, job.kind);
            r.face.answers = {yes};
            const Closing closing = r.flow.may_close();
            std::vector<std::string> expected;
            if (*job.asked)
                expected.push_back(std::string(job.asked));
            if (yes || !*job.asked)
                expected.push_back("stop asked");
            // An empty string means the record matched. The expected texts may be just beginnings:
            // "ask! Save data: " stops before the question's own words.
            EXPECT_EQ(record_mismatch(r.face.take(), expected), "");
            EXPECT_EQ(closing, yes || !*job.asked ? Closing::after_stop : Closing::not_now);
            // After a No the job runs on and no close is pending, so there is no wait to check.
            if (closing == Closing::not_now)
                continue;
            // Asked once: a second close only waits on.
            EXPECT_EQ(r.flow.may_close(), Closing::waiting);
            EXPECT_TRUE(r.face.take().empty());
            EXPECT_FALSE(r.flow.idle());
            // The test plays the job's end in two steps: the face stops reporting a running job,
            // then the flow is told. job_ended() returns true when the window should now close.
            r.face.job_running = false;
            EXPECT_TRUE(r.flow.job_ended(-1)) << "closes at the job's end";
            r.face.take();
            EXPECT_TRUE(r.flow.idle());
        }
    }
    // The two save jobs say what stopping each one means.
    FlowRig backup, restore;
    // No answer is scripted, so both closes are refused. The title is the same for both jobs, so
    // the records can differ only in the question's words.
    start_job(backup, engine::JobKind::save_backup);
    start_job(restore, engine::JobKind::save_restore);
    backup.flow.may_close();
    restore.flow.may_close();
    EXPECT_NE(backup.face.take(), restore.face.take());
}

TEST(WindowFlowClose, AnIdleWindowOrAJobThatEndedDuringTheQuestionClosesAtOnce)
{
    FlowRig idle;
    EXPECT_EQ(idle.flow.may_close(), Closing::now);
    EXPECT_TRUE(idle.face.take().empty());

    // The job's end arrives while the close question is open.
    class EndsWhileAsked : public RecordingFace {
    public:
        using RecordingFace::RecordingFace;
        bool ask(const engine::Question& q) override
        {
            // Cleared before the answer is given, so the job is gone by the time may_close() acts
            // on the Yes.
            job_running = false;
            return RecordingFace::ask(q);
        }
    };
    TempDir dir;
    SimEnv sim;
    EndsWhileAsked face(dir.path());
    // Declared after the face it uses, so it is destroyed first.
    engine::WindowFlow flow(face);
    face.choices = {"DIR/image.ngc"};
    flow.dump();
    face.take();
    face.answers = {true};
    // The Yes finds nothing left to stop: the window closes now, and the record below holds the
    // question but no "stop asked".
    EXPECT_EQ(flow.may_close(), Closing::now);
    EXPECT_EQ(record_mismatch(face.take(), {"ask! Dump: A Dump is running."}), "");
}

TEST(WindowFlowClose, AJobThatDoesNotStopIsOfferedQuitNowInItsOwnWords)
{
    const struct {
        engine::JobKind kind;
        engine::WindowText title;
        const char* text;
    } jobs[] = {
        {engine::JobKind::info, engine::WindowText::title, "The report has not stopped"},
        {engine::JobKind::dump, engine::WindowText::dump_button, "The Dump has not stopped"},
        {engine::JobKind::flash, engine::WindowText::flash_button, "The Flash has not stopped"},
        {engine::JobKind::save_backup, engine::WindowText::title, "The save data job has not stopped"},
        {engine::JobKind::save_restore, engine::WindowText::title, "The save data job has not stopped"},
    };
    for (const auto& job : jobs) {
        FlowRig r;
        start_job(r, job.kind);
        // Asked for without a close under way: the words depend on the running job's kind.
        const engine::Question q = r.flow.stuck_question();
        EXPECT_EQ(english_text(q.title), english_text(engine::window_text(job.title))) << kind_name(job.kind);
        // A search backwards from position 0 can match only there, so this tests how the text
        // begins.
        EXPECT_EQ(english_text(q.text).rfind(job.text, 0), 0u) << english_text(q.text);
        EXPECT_EQ(english_text(q.first), "Quit now");
        EXPECT_EQ(english_text(q.second), "Wait");
        EXPECT_EQ(q.tone, engine::Tone::warning);
    }
}

TEST(WindowFlowClose, QuitNowRemovesTheNotedTemporaryFilesOnlyWhileTheJobRuns)
{
    FlowRig r;
    const std::string temp = r.dir.file("image.ngc.part");
    write_file(temp, {1, 2, 3});
    // The test notes the file itself, since a Dump started on this face does no work. The note has
    // to live until quit_now() has run.
    host::TempFileNote note(temp);
    start_job(r, engine::JobKind::dump);
    // With the job ended there is nothing to abandon: quit_now() refuses and the file stays.
    r.face.job_running = false;
    EXPECT_FALSE(r.flow.quit_now());
    EXPECT_TRUE(file_exists(temp));
    // The same call with the job running removes the noted file and returns true.
    r.face.job_running = true;
    EXPECT_TRUE(r.flow.quit_now());
    EXPECT_FALSE(file_exists(temp));
}

TEST(WindowFlowClose, TheSessionsEndStopsADumpOrFlashAsIfYesWasSaid)
{
    // Each row has a name, the steps and the record they must leave. start_job() empties the
    // record, so the start itself is not listed.
    check_rows({
        {"nothing runs: nothing to wait for", [](FlowRig& r) { EXPECT_FALSE(r.flow.session_ending()); }, {}},
        {"the report ends by itself",
         [](FlowRig& r) {
             start_job(r, engine::JobKind::info);
             // False means the session need not wait; the report is not asked to stop either, so
             // the record stays empty.
             EXPECT_FALSE(r.flow.session_ending());
         },
         {}},
        {"a Dump is stopped and waited for; closing then asks nothing",
         [](FlowRig& r) {
             start_job(r, engine::JobKind::dump);
             EXPECT_TRUE(r.flow.session_ending());
             // The second "stop asked" comes from this close, which goes straight to the wait
             // without a question.
             EXPECT_EQ(r.flow.may_close(), Closing::after_stop);
         },
         {"stop asked", "stop asked"}},
        {"the session goes on: the next close asks again",
         [](FlowRig& r) {
             start_job(r, engine::JobKind::flash);
             EXPECT_TRUE(r.flow.session_ending());
             // The session's end was called off, which takes back the implied Yes. The stop
             // already asked for stands, but the next close puts its question, and with no answer
             // scripted it is refused.
             r.flow.session_ended(false);
             EXPECT_EQ(r.flow.may_close(), Closing::not_now);
         },
         {"stop asked", "ask! Flash: A Flash is running."}},
        {"the session ends: the window closes once the job has",
         [](FlowRig& r) {
             start_job(r, engine::JobKind::save_backup);
             EXPECT_TRUE(r.flow.session_ending());
             // Asks for the stop a second time and makes the close definite, so the job_ended()
             // below returns true. The last three texts in the record come from that job's end.
             r.flow.session_ended(true);
             EXPECT_FALSE(r.flow.idle());
             r.face.job_running = false;
             EXPECT_TRUE(r.flow.job_ended(-1));
         },
         {"stop asked", "stop asked", "line <hr><br>", "bar failed", "idle"}},
    });
    EXPECT_EQ(english_text(engine::session_wait_reason(engine::JobKind::dump)),
              "A Dump is being stopped before the session ends.");
    // The wording names a save job without telling a restore from a backup.
    EXPECT_EQ(english_text(engine::session_wait_reason(engine::JobKind::save_restore)),
              "A save job is being stopped before the session ends.");
    EXPECT_EQ(english_text(engine::session_wait_reason(engine::JobKind::flash)),
              "A Flash is being stopped before the session ends.");
}

TEST(WindowFlowAdapterFolder, WithoutAnAdapterTheWindowMayTakeItsFolderForTheSession)
{
    // Stops in the middle of a sentence, as it is compared as a beginning.
    const std::string question =
        "aski Kestrel 1.0 build 160914: No adapter was found. Plug the adapter in, wait until its drive "
        "appears";
    check_rows({
        {"an Info that found none asks, Close the default",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             start_job(r, engine::JobKind::info);
             r.face.job_running = false;
             // A result of 0 brings the question; a row below ends with 1 and gets none. No answer
             // is scripted, so the reply is the second button and no folder dialog follows.
             r.flow.job_ended(0);
         },
         {"line <hr><br>", "bar idle", "idle", "aski "}},
        {"not in a window closing on it",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             start_job(r, engine::JobKind::info);
             // The close is pending before the job ends, so the same result of 0 must close the
             // window instead of opening a question in it.
             r.flow.may_close();
             r.face.job_running = false;
             EXPECT_TRUE(r.flow.job_ended(0));
         },
         {"stop asked", "line <hr><br>", "bar idle", "idle"}},
        {"not for a report that ran to its end",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             start_job(r, engine::JobKind::info);
             r.face.job_running = false;
             r.flow.job_ended(1);
         },
         {"bar idle", "idle"}},
        {"a Dump's failure, then the question; a cancelled folder dialog ends it",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             // Yes to the question, but no choice is scripted, so the folder dialog counts as
             // cancelled and the Dump is not run again.
             r.face.answers = {true};
             r.flow.dump();
         },
         {"show end", "line Can not open device.", "...", "line >Failure!", "line <hr><br>", "bar failed",
          "idle", "aski Kestrel 1.0 build 160914: ", "choose adapter_folder"}},
        {"a folder that is not the adapter's says why and is forgotten",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             // Two answers but one choice. The first Flash gets the test's own folder, which lacks
             // the adapter's files, and says so; the second asks afresh, which shows that the
             // folder was not kept, and its dialog is cancelled.
             r.face.answers = {true, true};
             r.face.choices = {"DIR"};
             r.flow.flash();
             r.flow.flash();
         },
         {"show end", "line Can not open device.", "...", "aski Kestrel 1.0 build 160914: ",
          "choose adapter_folder", "line Can not open device.", "...", "line <hr><br>", "show end",
          "line Can not open device.", "...", "aski Kestrel 1.0 build 160914: ", "choose adapter_folder"}},
        {"the adapter's folder: the job again once the question is gone, no question after",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             r.face.answers = {true};
             r.face.choices = {adapter_folder(r).replace(0, r.dir.path().size(), "DIR")};
             r.flow.backup_save();
             // The job is not run again from within the question but handed to later(), so nothing
             // restarts until run_queued().
             EXPECT_EQ(r.face.calls.back(), "later");
             r.face.run_queued();
             r.face.take();
             r.sim.adapter.label = "USB-STICK";
             r.flow.info();
             r.face.job_running = false;
             // The same result of 0 that asks in the first row; with a folder chosen for the
             // session it asks nothing.
             r.flow.job_ended(0);
         },
         {"show end", "busy, Stop off", "start info", "line <hr><br>", "bar idle", "idle"}},
        {"a drop is served again, with its question",
         [](FlowRig& r) {
             r.unplug();
             r.advise();
             r.face.answers = {true};
             r.face.choices = {adapter_folder(r).replace(0, r.dir.path().size(), "DIR")};
             r.flow.dropped(r.dir.file("game.ngc"));
             // Takes away the first round, so the record holds just what the second serving of the
             // drop does: it asks about the file again.
             r.face.take();
             r.face.run_queued();
         },
         {"ask? Flash: Flash the file DIR/game.ngc?"}},
        {"a named folder that is no adapter asks nothing",
         [](FlowRig& r) {
             r.advise();
             host::FixedVolumeHost named(host::native(), r.dir.path());
             // The previous host is put back before the row ends, because named is a local and
             // must not stay current after it is gone.
             host::Host& before = host::current();
             host::set_current(&named);
             r.flow.dump();
             host::set_current(&before);
         },
         {"show end", "line Can not open device.", "...", "line <hr><br>", "bar failed", "idle"}},
    });
    // The question's words, and the chosen folder given back with the flow.
    FlowRig r;
    r.unplug();
    r.advise();
    host::Host* before = &host::current();
    {
        // A face and flow of their own in a block, so that the flow's end can be watched from
        // outside it.
        RecordingFace face(r.dir.path());
        engine::WindowFlow flow(face);
        face.answers = {true};
        // A full path without "DIR" passes through the face unchanged.
        face.choices = {adapter_folder(r)};
        flow.dump();
        EXPECT_EQ(record_mismatch(face.take(), {"...", question, "choose adapter_folder", "later"}), "");
        // The queued job has not been run, yet the host has already changed: the folder is taken
        // over when it is chosen, not when the job starts again.
        EXPECT_NE(&host::current(), before);
    }
    // The flow's destruction puts back the host that was current before, so a chosen folder does
    // not outlast its window.
    EXPECT_EQ(&host::current(), before);
}
