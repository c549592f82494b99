// The Info report when the adapter does not take a command of the chip
// probe: the report must say it could not identify the cartridge, never
// show a flash cartridge as one without flash lines.
#include "report/cart_blocks.h"
#include "support/sim_env.h"
#include "ui/console.h"
#include "ui/gui.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString report_of(Gui& gui)
{
    gui.console->clear();
    gui.info_button->click();
    return gui.console->toPlainText();
}

}  // namespace

TEST(InfoReportLink, FailedAutoselectWriteIsNoIdentification)
{
    SimEnv env(sim::flash_cart(0x85));
    const std::vector<uint8_t> header = header_block(7, 0x10, "BASEBALL");
    env.adapter.load_memory(header.data(), header.size());
    Gui gui;
    ASSERT_TRUE(report_of(gui).contains("Flash type: Juniper."));

    // Command write 0 of a report is the autoselect batch.
    env.adapter.reset_counters();
    env.adapter.faults.fail_command_write_at = 0;
    const QString text = report_of(gui);
    EXPECT_TRUE(text.contains("Can not Detected Cartridge info.")) << text.toStdString();
    EXPECT_FALSE(text.contains("--Game cart information--")) << text.toStdString();
    EXPECT_FALSE(env.adapter.chip_in_autoselect(0));
}

TEST(InfoReportLink, AdapterTakingNoCommandAtAllIsNoIdentification)
{
    SimEnv env(sim::flash_cart(0x85));
    const std::vector<uint8_t> header = header_block(7, 0x10, "BASEBALL");
    env.adapter.load_memory(header.data(), header.size());
    env.adapter.faults.fail_all_command_writes = true;
    Gui gui;
    const QString text = report_of(gui);
    EXPECT_TRUE(text.contains("Can not Detected Cartridge info.")) << text.toStdString();
    EXPECT_FALSE(text.contains("Title: ")) << text.toStdString();
}
