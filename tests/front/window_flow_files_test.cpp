// The files the window flow offers, asks about and starts a job with, on
// the simulated adapter: the name a Dump is offered under, the name it is
// written to, the Flash files asked about, the drop's question about what
// the cartridge holds, and the lines of a named folder that is no adapter.
#include "flow_rig.h"
#include "host/fixed_volume_host.h"
#include "host/host.h"
#include "support/cart_blocks.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr uint8_t color = 0x10;
constexpr uint8_t mono = 0x00;
constexpr uint16_t unlisted = 0x0100;  // no catalog row carries it

// A flash cartridge holding memory from address 0; empty: no cartridge.
void insert_cart(FlowRig& r, const std::vector<uint8_t>& memory)
{
    if (memory.empty()) {
        r.sim.adapter.set_cart(sim::no_cart());
        return;
    }
    r.sim.adapter.set_cart(sim::flash_cart());
    r.sim.adapter.load_memory(memory.data(), memory.size());
}

std::vector<uint8_t> image(size_t n, bool with_header)
{
    std::vector<uint8_t> bytes = noise_bytes(n, 3);
    if (with_header) {
        const std::vector<uint8_t> h = header_block(unlisted, color, "NEW GAME", 3);
        std::copy(h.begin(), h.end(), bytes.begin());
    }
    return bytes;
}

}  // namespace

TEST(WindowFlowFiles, DumpOffersTheCartridgesNameAfterALookAtItsHeaderOnly)
{
    const struct {
        const char* what;
        std::vector<uint8_t> header;  // empty: no cartridge
        const char* offered;
    } cases[] = {
        {"known game", header_block(37, color, "BASEBALL"),
         "Pocket Sport Series - Baseball Stars Color (World).ngc"},
        {"header title", header_block(unlisted, mono, "MY:GAME  "), "MY_GAME.ngp"},
        {"empty title", header_block(unlisted, color, ""), "cartridge.ngc"},
        {"no header", std::vector<uint8_t>(1024, 0xFF), "cartridge.ngp"},
        {"no cartridge", {}, "cartridge.ngp"},
    };
    for (const auto& c : cases) {
        FlowRig r;
        insert_cart(r, c.header);
        r.sim.adapter.reset_counters();
        r.flow.dump();
        EXPECT_EQ(r.face.take(), std::vector<std::string>{std::string("choose dump offering ") + c.offered})
            << c.what;
        EXPECT_EQ(r.sim.adapter.counters().command_writes, 0) << c.what;
    }
}

TEST(WindowFlowFiles, ATypedNameWithoutExtensionGetsTheSuggestedOne)
{
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"copy", "copy.ngc"},
        {"Mr. Driller", "Mr. Driller.ngc"},
        {"backup.bin", "backup.bin"},
        {"mine.ngp", "mine.ngp"},
    };
    for (const auto& c : cases) {
        FlowRig r;
        insert_cart(r, image(0x8000, true));
        r.face.choices = {std::string("DIR/") + c.typed};
        r.flow.dump();
        const std::string mismatch =
            record_mismatch(r.face.take(), {"choose dump offering NEW GAME.ngc", "show end", "busy, Stop on",
                                            std::string("start dump DIR/") + c.written});
        EXPECT_EQ(mismatch, "") << c.typed;
    }
}

TEST(WindowFlowFiles, NoToReplacingThenAnotherNameDumpsThere)
{
    FlowRig r;
    insert_cart(r, image(0x8000, true));
    write_file(r.dir.file("copy.ngc"), {'o', 'l', 'd'});
    r.face.choices = {"DIR/copy", "DIR/other"};
    r.flow.dump();
    EXPECT_EQ(
        record_mismatch(
            r.face.take(),
            {"choose dump", "ask? Dump: DIR/copy.ngc already exists.\nDo you want to replace it? -> second",
             "choose dump offering DIR/copy", "show end", "busy, Stop on", "start dump DIR/other.ngc"}),
        "");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(r.dir.file("copy.ngc"), &kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST(WindowFlowFiles, OnlyFilesWithoutSignatureAreQuestioned)
{
    // A header signed either way, and files the job itself refuses, start
    // at once: the job finds a missing or empty file and says so.
    FlowRig r;
    std::vector<uint8_t> copyright = image(0x4000, false);
    std::memcpy(copyright.data(), "COPYRIGHT BY SNK CORPORATION", 28);
    write_file(r.dir.file("signed.ngc"), copyright);
    write_file(r.dir.file("licensed.ngc"), image(0x4000, true));
    write_file(r.dir.file("empty.ngc"), {});
    write_file(r.dir.file("raw.ngc"), image(0x4000, false));
    for (const char* name : {"signed.ngc", "licensed.ngc", "empty.ngc", "missing.ngc", "raw.ngc"}) {
        r.flow.flash_file(r.dir.file(name));
        const std::vector<std::string> record = r.face.take();
        const bool asked =
            !record.empty() && record[0].rfind("ask? Flash: This file has no cartridge header", 0) == 0;
        EXPECT_EQ(asked, std::string(name) == "raw.ngc") << name;
        // Not asked: started at once, on the file as given.
        if (!asked) {
            EXPECT_EQ(record_mismatch(record,
                                      {"show end", "busy, Stop on", std::string("start flash DIR/") + name}),
                      "")
                << name;
        }
        r.face.job_running = false;
        r.flow.job_ended(1);
        r.face.take();
    }
}

TEST(WindowFlowFiles, TheDropsQuestionSaysWhatTheCartridgeHolds)
{
    const struct {
        const char* what;
        std::vector<uint8_t> memory;  // empty: no cartridge
        const char* holds;
    } cases[] = {
        {"known game", header_block(37, color, "BASEBALL"),
         "the game \"Pocket Sport Series - Baseball Stars Color (World)\""},
        {"untitled", header_block(unlisted, mono, ""), "a game without a title"},
        {"erased", std::vector<uint8_t>(1024, 0xFF), "no game (no cartridge header)"},
        {"no cartridge", {}, "nothing that could be read (no adapter or no cartridge)"},
    };
    for (const auto& c : cases) {
        FlowRig r;
        write_file(r.dir.file("new.ngp"), image(0x4000, true));
        insert_cart(r, c.memory);
        r.sim.adapter.reset_counters();
        r.flow.dropped(r.dir.file("new.ngp"));
        EXPECT_EQ(r.face.take(),
                  std::vector<std::string>{std::string("ask? Flash: Flash the file DIR/new.ngp?\n"
                                                       "The cartridge now holds ") +
                                           c.holds + ". It will be erased. -> second"})
            << c.what;
        EXPECT_EQ(r.sim.adapter.counters().command_writes, 0) << c.what;
    }
}

TEST(WindowFlowFiles, ANamedFolderThatIsNoAdapterSaysWhyBeforeAnyDialog)
{
    const struct {
        const char* name;
        void (*start)(FlowRig&);
    } starts[] = {
        {"Dump", [](FlowRig& r) { r.flow.dump(); }},
        {"Flash", [](FlowRig& r) { r.flow.flash(); }},
        {"a dropped file", [](FlowRig& r) { r.flow.dropped("/tmp/game.ngp"); }},
    };
    for (const auto& s : starts) {
        FlowRig r;
        r.unplug();
        const std::string named = r.dir.file("other-volume");
        std::filesystem::create_directory(host::stream_path(named));
        write_file(named + "/X-BRIDGE.DMP", {'n', 'o'});
        host::FixedVolumeHost fixed(host::native(), named);
        host::set_current(&fixed);
        s.start(r);
        host::set_current(&r.sim.host);
        EXPECT_EQ(
            r.face.take(),
            (std::vector<std::string>{
                "show end", "line Can not open device.",
                "line No adapter at DIR/other-volume: its file X-BRIDGE.DMP holds no adapter identification.",
                "line Check the folder given with --device: it must be the adapter's volume, mounted and "
                "writable.",
                "line >Failure!", "line <hr><br>", "bar failed", "idle"}))
            << s.name;
    }
}
