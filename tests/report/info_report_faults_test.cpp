// The Info report when the adapter does not take a command of the chip
// probe: the report must say it could not identify the cartridge, never
// show a flash cartridge as one without flash lines.
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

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

    // Command write 1 of a report is the autoselect batch.
    env.adapter.reset_counters();
    env.adapter.faults.fail_command_write_at = 1;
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

// The autoselect batch arrives and is lost: the window still shows the
// cartridge's data. Data that reads like a supported chip's codes is no
// flash cartridge, and the report does not call it one.
TEST(InfoReportLink, LostAutoselectShowsNoFlashLinesForDataThatLooksLikeCodes)
{
    SimEnv env(sim::retail_cart(0x80000, 0x98, 0xAB));
    std::vector<uint8_t> look_alike(1024);
    for (size_t i = 0; i < look_alike.size(); ++i)
        look_alike[i] = std::vector<uint8_t>{0x98, 0x2F, 0x00, 0x85}[i % 4];
    env.adapter.load_memory(look_alike.data(), look_alike.size());
    env.adapter.faults.lose_batch_at = 1;  // the autoselect
    Gui gui;
    const QString text = report_of(gui);
    EXPECT_FALSE(text.contains("--Flash cart information--")) << text.toStdString();
    EXPECT_FALSE(text.contains("Flash size: 32mbit.")) << text.toStdString();
}

// The probe's reset arrives and is lost: the chip stays in identification
// mode and would show its codes where the header is. The report sends the
// reset again until the window reads as before, and names the game; only
// when every reset is lost does it say it cannot read the cartridge.
TEST(InfoReportLink, LostResetAfterTheProbeIsSentAgainBeforeTheHeaderIsRead)
{
    struct Case {
        long resets_lost;
        bool game_named;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{5, false}}) {
        SimEnv env(sim::flash_cart(0x85));
        const std::vector<uint8_t> image = rom_image(0x20000, 7, "RESETLOST");
        env.adapter.load_memory(image.data(), image.size());
        // The first batch holding 0xF0 is the probe's leading reset; the
        // second is the last of its three single writes.
        env.adapter.faults.lose_command_byte = 0xF0;
        env.adapter.faults.lose_batch_at = 1;
        env.adapter.faults.lose_batch_count = c.resets_lost;
        Gui gui;
        const QString text = report_of(gui);
        EXPECT_TRUE(text.contains("Flash type: Juniper.")) << c.resets_lost << "\n" << text.toStdString();
        EXPECT_EQ(text.contains("Title: RESETLOST"), c.game_named) << c.resets_lost << "\n"
                                                                   << text.toStdString();
        EXPECT_EQ(text.contains("Can not detected cartridge info"), !c.game_named) << text.toStdString();
    }
}
