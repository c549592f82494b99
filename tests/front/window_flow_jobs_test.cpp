// The window flow from a button or a drop to a job and back, as both
// windows run it, against a recording face: no toolkit, no window. Each
// row is what the user answers and the window does, and what the flow had
// the window show, ask, choose and start.
#include "flow_rig.h"
#include "support/cart_blocks.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

namespace {

// A ROM file with a cartridge header, and one without.
void write_roms(FlowRig& r)
{
    std::vector<uint8_t> rom = noise_bytes(0x10000, 5);
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "NEW GAME", 5);
    std::copy(header.begin(), header.end(), rom.begin());
    write_file(r.dir.file("game.ngc"), rom);
    write_file(r.dir.file("pattern.ngc"), std::vector<uint8_t>(3000, 0x5A));
}

const std::vector<std::string> failed_for_no_adapter = {
    "show end", "line Can not open device.", "...", "line >Failure!", "line <hr><br>", "bar failed", "idle",
};

}  // namespace

TEST(WindowFlowJobs, TheButtonsAndTheirDialogsAndQuestions)
{
    check_rows({
        {"Info starts at once; its report ends with its own separator",
         [](FlowRig& r) {
             r.flow.info();
             r.face.job_running = false;
             r.flow.job_ended(1);
         },
         {"show end", "busy, Stop off", "start info", "bar idle", "idle"}},
        {"an Info that did not run to its end gets a separator",
         [](FlowRig& r) {
             r.flow.info();
             r.face.job_running = false;
             r.flow.job_ended(0);
         },
         {"show end", "busy, Stop off", "start info", "line <hr><br>", "bar idle", "idle"}},
        {"Dump offers the cartridge's name; a cancelled dialog starts nothing",
         [](FlowRig& r) { r.flow.dump(); },
         {"choose dump offering cartridge.ngp"}},
        {"Dump of a chosen name starts the Dump there",
         [](FlowRig& r) {
             r.face.choices = {"DIR/image.ngc"};
             r.flow.dump();
         },
         {"choose dump", "show end", "busy, Stop on", "start dump DIR/image.ngc"}},
        {"a typed name gets the extension; replacing a file of that name is asked, No the dialog again",
         [](FlowRig& r) {
             write_file(r.dir.file("taken.ngp"), {1});
             r.face.choices = {"DIR/taken", "DIR/taken"};
             r.face.answers = {false, true};
             r.flow.dump();
         },
         {"choose dump offering ",
          "ask? Dump: DIR/taken.ngp already exists.\nDo you want to replace it? -> second",
          "choose dump offering DIR/taken", "ask? Dump: DIR/taken.ngp already exists.", "show end",
          "busy, Stop on", "start dump DIR/taken.ngp"}},
        {"Flash of a file with a header starts at once",
         [](FlowRig& r) {
             write_roms(r);
             r.face.choices = {"DIR/game.ngc"};
             r.flow.flash();
         },
         {"choose flash", "show end", "busy, Stop on", "start flash DIR/game.ngc"}},
        {"Flash of a file without a header asks first; No starts nothing",
         [](FlowRig& r) {
             write_roms(r);
             r.face.choices = {"DIR/pattern.ngc"};
             r.flow.flash();
         },
         {"choose flash",
          "ask? Flash: This file has no cartridge header; the console will not start it. Erase the cartridge "
          "and "
          "write it anyway? -> second"}},
        {"Flash without a header after Yes",
         [](FlowRig& r) {
             write_roms(r);
             r.face.choices = {"DIR/pattern.ngc"};
             r.face.answers = {true};
             r.flow.flash();
         },
         {"choose flash", "ask? Flash: This file has no cartridge header", "show end", "busy, Stop on",
          "start flash DIR/pattern.ngc"}},
        {"a cancelled Flash dialog starts nothing", [](FlowRig& r) { r.flow.flash(); }, {"choose flash"}},
        {"a backup offers the game's save name; a file of the extended name is asked about",
         [](FlowRig& r) {
             sim::load_official_demo(r.sim.adapter);
             write_file(r.dir.file("mine.ngf"), {1});
             r.face.choices = {"DIR/mine"};
             r.face.answers = {true};
             r.flow.backup_save();
         },
         {"choose backup_save offering KESTREL DEMO.ngf", "ask? Back up save: DIR/mine.ngf already exists.",
          "show end", "busy, Stop on", "start save_backup DIR/mine.ngf"}},
        {"a restore of another game's file asks; Yes forces it",
         [](FlowRig& r) {
             sim::load_official_demo(r.sim.adapter);
             write_file(r.dir.file("Other Game.ngf"), {1});
             r.face.choices = {"DIR/Other Game.ngf", "DIR/Other Game.ngf"};
             r.face.answers = {false, true};
             r.flow.restore_save();
             r.flow.restore_save();
         },
         {"choose restore_save",
          "ask? Restore save: DIR/Other Game.ngf was not made from KESTREL DEMO. Restore it anyway? -> "
          "second",
          "choose restore_save", "ask? Restore save: DIR/Other Game.ngf was not made", "show end",
          "busy, Stop on", "start save_restore DIR/Other Game.ngf forced"}},
        {"a restore of the game's own file asks nothing",
         [](FlowRig& r) {
             sim::load_official_demo(r.sim.adapter);
             r.face.choices = {"DIR/KESTREL DEMO.ngf"};
             r.flow.restore_save();
         },
         {"choose restore_save", "show end", "busy, Stop on", "start save_restore DIR/KESTREL DEMO.ngf"}},
    });
}

TEST(WindowFlowJobs, AJobsEndKeepsTheDialogsFolderOnlyWhenItWorked)
{
    check_rows({
        {"a Dump that worked: result, separator, bar, buttons, the folder kept",
         [](FlowRig& r) {
             r.face.choices = {"DIR/image.ngc"};
             r.flow.dump();
             r.face.take();
             r.face.job_running = false;
             EXPECT_FALSE(r.flow.job_ended(1));
         },
         {"remember dump DIR/image.ngc", "line >Success!", "line <hr><br>", "bar worked", "idle"}},
        {"a Dump that failed keeps no folder",
         [](FlowRig& r) {
             r.face.choices = {"DIR/image.ngc"};
             r.flow.dump();
             r.face.take();
             r.face.job_running = false;
             r.flow.job_ended(0);
         },
         {"line >Failure!", "line <hr><br>", "bar failed", "idle"}},
        {"a stopped job has its own last line and no result line",
         [](FlowRig& r) {
             r.face.choices = {"DIR/image.ngc"};
             r.flow.dump();
             r.face.take();
             r.face.job_running = false;
             r.flow.job_ended(-1);
         },
         {"line <hr><br>", "bar failed", "idle"}},
        {"a save backup keeps its folder only once it worked",
         [](FlowRig& r) {
             sim::load_official_demo(r.sim.adapter);
             r.face.choices = {"DIR/a.ngf", "DIR/b.ngf"};
             r.flow.backup_save();
             r.face.job_running = false;
             r.flow.job_ended(0);
             r.flow.backup_save();
             r.face.job_running = false;
             r.flow.job_ended(1);
         },
         {"choose backup_save", "show end", "busy, Stop on", "start save_backup DIR/a.ngf", "line >Failure!",
          "line <hr><br>", "bar failed", "idle", "choose backup_save", "show end", "busy, Stop on",
          "start save_backup DIR/b.ngf", "remember backup_save DIR/b.ngf", "line >Success!", "..."}},
        {"a Flash from its dialog keeps its folder; a restore too",
         [](FlowRig& r) {
             write_roms(r);
             r.face.choices = {"DIR/game.ngc"};
             r.flow.flash();
             r.face.take();
             r.face.job_running = false;
             r.flow.job_ended(1);
         },
         {"remember flash DIR/game.ngc", "line >Success!", "..."}},
        {"a job the window could not start ends as a failure and keeps nothing",
         [](FlowRig& r) {
             r.face.starts = false;
             r.face.choices = {"DIR/image.ngc"};
             r.flow.dump();
             r.flow.job_ended(1);  // a stray end changes nothing kept
         },
         {"choose dump", "show end", "busy, Stop on", "start dump DIR/image.ngc (refused)", "line >Failure!",
          "line <hr><br>", "bar failed", "idle", "line >Success!", "line <hr><br>", "bar worked", "idle"}},
        {"a job the window runs in place ends inside its start",
         [](FlowRig& r) {
             r.face.ends_in_place = &r.flow;
             r.face.in_place_result = 0;
             r.flow.info();
         },
         {"show end", "busy, Stop off", "start info", "line <hr><br>", "bar idle", "idle"}},
    });
}

TEST(WindowFlowJobs, ABusyOrClosingWindowStartsNothing)
{
    check_rows({
        {"each button while a job runs",
         [](FlowRig& r) {
             write_roms(r);
             r.face.job_running = true;
             r.face.choices = {"DIR/game.ngc"};
             r.flow.info();
             r.flow.dump();
             r.flow.flash();
             r.flow.backup_save();
             r.flow.restore_save();
             r.flow.dropped(r.dir.file("game.ngc"));
             r.flow.flash_file(r.dir.file("game.ngc"));
             EXPECT_FALSE(r.flow.idle());
         },
         {}},
        {"each button once the window is closing on the Info report",
         [](FlowRig& r) {
             r.flow.info();
             EXPECT_EQ(r.flow.may_close(), engine::WindowFlow::Closing::after_stop);
             r.face.take();
             r.flow.dump();
             r.flow.flash();
             r.flow.info();
             EXPECT_FALSE(r.flow.idle());
         },
         {}},
    });
}

TEST(WindowFlowJobs, ADroppedFileIsFlashedAfterAQuestionNamingItAndTheGame)
{
    check_rows({
        {"Yes flashes it, and no folder is kept for it",
         [](FlowRig& r) {
             write_roms(r);
             sim::load_official_demo(r.sim.adapter);
             r.face.answers = {true};
             r.flow.dropped(r.dir.file("game.ngc"));
             r.face.job_running = false;
             r.flow.job_ended(1);
         },
         {"ask? Flash: Flash the file DIR/game.ngc?\nThe cartridge now holds the game \"KESTREL DEMO\". It "
          "will "
          "be erased. -> first",
          "show end", "busy, Stop on", "start flash DIR/game.ngc", "line >Success!", "line <hr><br>",
          "bar worked", "idle"}},
        {"No leaves the cartridge",
         [](FlowRig& r) {
             write_roms(r);
             r.flow.dropped(r.dir.file("game.ngc"));
         },
         {
             "ask? Flash: Flash the file DIR/game.ngc?",
         }},
        {"a dropped file without a header is asked about twice",
         [](FlowRig& r) {
             write_roms(r);
             r.face.answers = {true, true};
             r.flow.dropped(r.dir.file("pattern.ngc"));
         },
         {"ask? Flash: Flash the file DIR/pattern.ngc?", "ask? Flash: This file has no cartridge header",
          "show end", "busy, Stop on", "start flash DIR/pattern.ngc"}},
        {"without an adapter, the Flash's failure and no question",
         [](FlowRig& r) {
             write_roms(r);
             r.unplug();
             r.flow.dropped(r.dir.file("game.ngc"));
         },
         failed_for_no_adapter},
    });
}

TEST(WindowFlowJobs, WithoutAnAdapterEachJobFailsBeforeItsDialog)
{
    std::vector<FlowRow> rows;
    const struct {
        const char* name;
        void (engine::WindowFlow::*button)();
        const char* not_found;
    } buttons[] = {
        {"Dump", &engine::WindowFlow::dump, "line Can not open device."},
        {"Flash", &engine::WindowFlow::flash, "line Can not open device."},
        {"Back up save", &engine::WindowFlow::backup_save, "line Can not open device."},
        {"Restore save", &engine::WindowFlow::restore_save, "line Can not open device."},
    };
    for (const auto& b : buttons)
        rows.push_back({b.name,
                        [button = b.button](FlowRig& r) {
                            r.unplug();
                            (r.flow.*button)();
                        },
                        failed_for_no_adapter});
    check_rows(rows);
    EXPECT_EQ(english_text(engine::not_found_line(engine::JobKind::info)), "Can not found device.");
}
