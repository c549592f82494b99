// The Info report through the real window on the simulated adapter: what
// the log shows, paragraph by paragraph.
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>

#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const sep = "<hr><br>";

// The paragraphs of a log from block `from` on; a horizontal rule shows
// as "<hr>" so that the separator is visible in a comparison.
std::vector<std::string> paragraphs(const QTextDocument* doc, int from = 0)
{
    std::vector<std::string> out;
    for (QTextBlock b = doc->findBlockByNumber(from); b.isValid(); b = b.next()) {
        // Qt keeps a rule as a block without text that carries this property; by its text alone it
        // would look like a blank line.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            out.push_back("<hr>");
        else
            out.push_back(b.text().toStdString());
    }
    return out;
}

// What a log shows after these lines were appended to it.
std::vector<std::string> shown(const std::vector<QString>& lines)
{
    // The expected lines take the same road as the report's own, so what Console does with markup,
    // spaces or blank lines happens on both sides of a comparison.
    Console console(nullptr);
    for (const QString& l : lines)
        console.append_line(l);
    return paragraphs(console.document());
}

// Takes the expected lists as UTF-8, which is what fromStdString() reads; the Japanese titles
// depend on it. paragraphs() goes back through toStdString(), UTF-8 again.
std::vector<std::string> shown(const std::vector<std::string>& lines)
{
    std::vector<QString> q;
    for (const auto& l : lines)
        q.push_back(QString::fromStdString(l));
    return shown(q);
}

// Runs Info once on a fresh window and returns what it added to the log.
std::vector<std::string> click_info(Gui& gui)
{
    // Block numbers start at 0, so the count before the click is the number of the first block
    // added by it: with 5 blocks in the log, reading starts at block 5.
    const int before = gui.console->document()->blockCount();
    gui.info_button->click();
    return paragraphs(gui.console->document(), before);
}

std::vector<std::string> click_info()
{
    Gui gui;
    return click_info(gui);
}

// The blank line at the end belongs to this part: it is also there when the cartridge cannot be
// identified and an error line follows.
const std::vector<std::string> device_lines = {
    "--Device information--",
    "Device: NGP-X V1.0 SIM",
    "",
};

// Takes the left list by value, so the shared constants are copied and stay as they are while a
// chain such as device_lines + juniper_lines + unlisted_game_lines grows from left to right.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> juniper_lines = {
    "--Flash cart information--",
    "Flash type: Juniper.",
    "Flash size: 32mbit.",
};

// A valid header that no table lists (catalog 0x0100, system 0).
const std::vector<std::string> unlisted_game_lines = {
    "", "--Game cart information--", "Title: DEMO GAME   ", "System: Monochrome", sep,
};

// One simulated cartridge and the log it must give. The name becomes part of the test name, so it
// must be unique and made of letters, digits and underscores; an empty memory leaves the cartridge
// as the configuration makes it.
struct ReportCase {
    const char* name;
    sim::CartConfig cart;
    std::vector<uint8_t> memory;
    std::vector<std::string> expected;
};

std::vector<ReportCase> report_cases()
{
    const std::vector<uint8_t> unlisted = header_block(0x0100, 0x00, "DEMO GAME   ");
    std::vector<ReportCase> cases;

    cases.push_back({"flash_juniper", sim::flash_cart(0x85), unlisted,
                     device_lines + juniper_lines + unlisted_game_lines});
    cases.push_back({"flash_marlow", sim::flash_cart(0x83), unlisted,
                     device_lines +
                         std::vector<std::string>{"--Flash cart information--", "Flash type: Marlow V1.",
                                                  "Flash size: 32mbit."} +
                         unlisted_game_lines});
    // 0x81 still counts as a flash cartridge, so the heading and the size stay; just the type line
    // is left out.
    cases.push_back({"flash_type_81_has_no_type_line", sim::flash_cart(0x81), unlisted,
                     device_lines +
                         std::vector<std::string>{"--Flash cart information--", "Flash size: 32mbit."} +
                         unlisted_game_lines});
    cases.push_back({"flash_type_80_is_no_flash_cart", sim::flash_cart(0x80), unlisted,
                     device_lines + unlisted_game_lines});
    cases.push_back(
        {"retail_chip", sim::retail_cart(0x80000, 0x98, 0xAB), unlisted, device_lines + unlisted_game_lines});
    // The flash cartridges answer device code 0x2F too, but after maker byte 0x98; the code alone
    // must not bring up the flash part.
    cases.push_back({"other_maker_same_device_code", sim::retail_cart(0x200000, 0xEC, 0x2F), unlisted,
                     device_lines + unlisted_game_lines});

    // For a listed game the table's title replaces the BASEBALLSTAR of the header, and the
    // description and size lines appear, which an unlisted game does not get.
    cases.push_back(
        {"catalog_7_color", sim::flash_cart(0x85), header_block(7, 0x10, "BASEBALLSTAR"),
         device_lines + juniper_lines +
             std::vector<std::string>{"", "--Game cart information--",
                                      "Description: Pocket Sports Series - Baseball Stars (Euro, Jpn)",
                                      "Title: ポケットスポーツシリーズ ベースボール スターズ", "SIZE: 1024KB",
                                      "System: Color", sep}});

    // Catalog number 0 is in no row; the block's CRC-32 is that of the first
    // crc_table row.
    std::vector<uint8_t> by_crc = header_block(0, 0x10, "3DENGINE");
    // Nothing may edit the block after this, or its checksum no longer matches the row.
    patch_crc32(by_crc.data(), by_crc.size(), 0x40, 0x9d8f5b73);
    cases.push_back(
        {"known_by_header_checksum", sim::flash_cart(0x85), by_crc,
         device_lines + juniper_lines +
             std::vector<std::string>{"", "--Game cart information--", "Description: 3D Engine V2 (PD)",
                                      "Title: 3D Engine V2 (PD)", "SIZE: 32KB", "System: Color", sep}});

    // A missing signature still makes a finished report with a separator, unlike the failed
    // identification reads further down.
    cases.push_back(
        {"no_signature", sim::retail_cart(0x100000, 0x98, 0x2C), noise_bytes(1024, 5),
         device_lines + std::vector<std::string>{"", "Can not detected cartridge info", "", sep}});
    // An erased flash cartridge: no signature either.
    cases.push_back({"erased_flash_cart",
                     sim::flash_cart(0x85),
                     {},
                     device_lines + juniper_lines +
                         std::vector<std::string>{"", "Can not detected cartridge info", "", sep}});
    return cases;
}

// Test names show the case name, not its bytes.
void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(InfoReport, LogShowsTheReport)
{
    const ReportCase& c = GetParam();
    SimEnv env(c.cart);
    if (!c.memory.empty())
        env.adapter.load_memory(c.memory.data(), c.memory.size());
    EXPECT_EQ(click_info(), shown(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoReport, ::testing::ValuesIn(report_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InfoReportFailures, NoAdapterSaysSoAndWhatToDo)
{
    SimEnv env;
    env.adapter.label = "USB-STICK";  // the only removable volume is not the adapter
    EXPECT_EQ(click_info(), shown(std::vector<std::string>{
                                "Can not found device.",
                                "Plug the adapter in and make sure its volume (the label begins with NGP) is "
                                "mounted and writable, or name it with --device.",
                                sep}));
}

// A report that stops short has no separator of its own: the window ends
// it with one, so that the next job's lines do not run straight on.
TEST(InfoReportFailures, ShortIdentificationReadEndsWithTheWindowsSeparatorAndResetsTheChip)
{
    SimEnv env(sim::flash_cart(0x85));
    env.adapter.trace_enabled = true;
    env.adapter.faults.short_read_at = 0;
    EXPECT_EQ(click_info(),
              shown(device_lines + std::vector<std::string>{"Can not Detected Cartridge info.", sep}));

    // The reset went out anyway, as three single writes after the autoselect.
    const auto& trace = env.adapter.trace();
    ASSERT_GE(trace.size(), 3u);
    const uint32_t addr[3] = {0x5555, 0x2AAA, 0x5555};
    const uint8_t data[3] = {0xAA, 0x55, 0xF0};
    for (int i = 0; i < 3; ++i) {
        const auto& t = trace[trace.size() - 3 + i];
        EXPECT_EQ(t.address, addr[i]);
        EXPECT_EQ(t.byte, data[i]);
        EXPECT_FALSE(t.refused);
    }
}

TEST(InfoReportFailures, NoCartridgeWindowFile)
{
    sim::CartConfig none;
    none.kind = sim::CartKind::none;
    SimEnv env(none);
    EXPECT_EQ(click_info(),
              shown(device_lines + std::vector<std::string>{"Can not Detected Cartridge info.", sep}));
}

// A reset first, so that the read-mode window is read mode even when an
// earlier job left the chip in identification mode.
TEST(InfoReportProbe, ResetAndAutoselectInOneWriteEachThenResetAsThreeSingleWrites)
{
    SimEnv env(sim::flash_cart(0x83));
    env.adapter.trace_enabled = true;
    env.adapter.reset_counters();
    // Cleared before the window is built, so the exact counts below also take in anything its
    // constructor writes.
    env.adapter.clear_trace();
    Gui gui;
    gui.status();

    const auto& trace = env.adapter.trace();
    // Three sequences of three cycles: reset (0xF0), autoselect (0x90), reset again. The checks in
    // the loop do not tell which cycles shared a write; the counter at the end does.
    const uint32_t addr[9] = {0x5555, 0x2AAA, 0x5555, 0x5555, 0x2AAA, 0x5555, 0x5555, 0x2AAA, 0x5555};
    const uint8_t data[9] = {0xAA, 0x55, 0xF0, 0xAA, 0x55, 0x90, 0xAA, 0x55, 0xF0};
    ASSERT_EQ(trace.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(trace[i].group, 0x08);
        EXPECT_EQ(trace[i].opcode, 0x02);
        EXPECT_EQ(trace[i].address, addr[i]);
        EXPECT_EQ(trace[i].byte, data[i]);
        EXPECT_FALSE(trace[i].refused);
    }
    // One write each for the first reset and the autoselect, then three for the last reset: 1 + 1
    // + 3 = 5.
    EXPECT_EQ(env.adapter.counters().command_writes, 5);
}

TEST(InfoReportRepeat, TwoClicksGiveTwoCompleteReports)
{
    SimEnv env(sim::flash_cart(0x85));
    const std::vector<uint8_t> header = header_block(0x0100, 0x00, "DEMO GAME   ");
    env.adapter.load_memory(header.data(), header.size());
    // One window for both clicks: the second report must not depend on what the first left behind,
    // and click_info() returns just the lines its own click added.
    Gui gui;
    const auto first = click_info(gui);
    const auto second = click_info(gui);
    const auto one = shown(device_lines + juniper_lines + unlisted_game_lines);
    EXPECT_EQ(first, one);
    EXPECT_EQ(second, one);
}

// Marks every text translated in context Gui, so the log shows which parts
// of a line are fixed texts and which come from the adapter, the cartridge
// or the database.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // QByteArray compares the characters, where two plain pointers would compare addresses. A
        // null QString tells Qt that there is no translation here, and the source text is used.
        if (QByteArray(context) != "Gui")
            return QString();
        return QString::fromUtf8("«") + QString::fromUtf8(source) + QString::fromUtf8("»");
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator() returns false
    // for such a one.
    bool isEmpty() const override { return false; }
};

TEST(InfoReportTranslation, FixedTextsPassThroughTheGuiContextAlone)
{
    SimEnv env(sim::flash_cart(0x85));
    const std::vector<uint8_t> header = header_block(7, 0x10, "BASEBALLSTAR");
    env.adapter.load_memory(header.data(), header.size());
    Gui gui;
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const auto log = click_info(gui);
    QCoreApplication::removeTranslator(&marking);

    // The size line shows the split best: 1024 comes from the database and stands bare between two
    // fixed texts, while the system name is a fixed text itself.
    EXPECT_EQ(log,
              shown(std::vector<std::string>{
                  "«--Device information--»", "«Device: »NGP-X V1.0 SIM", "", "«--Flash cart information--»",
                  "«Flash type: Juniper.»", "«Flash size: 32mbit.»", "", "«--Game cart information--»",
                  "«Description: »Pocket Sports Series - Baseball Stars (Euro, Jpn)",
                  "«Title: »ポケットスポーツシリーズ ベースボール スターズ", "«SIZE: »1024«KB»",
                  "«System: »«Color»", sep}));
}

}  // namespace
