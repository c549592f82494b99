// The sector map under the window's progress bar, on the simulated adapter:
// what a Flash and a Dump leave in it, drawn in the state's colour, told by
// the tooltip, kept until the next job starts.
#include "ui/sector_map_view.h"
#include "front/sector_map_look.h"
#include "sim/sim_adapter.h"
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SectorState;

bool job_done(Gui& gui, QThread* worker)
{
    const bool done =
        serve_until([&] { return worker->isFinished() && gui.flash_button->isEnabled(); }, 60000);
    worker->wait(10000);
    QCoreApplication::processEvents();
    return done;
}

std::string symbols(const SectorMapWidget& map, int chip)
{
    return engine::chip_symbols(map.model(), chip);
}

// The colour the widget shows at the middle of a cell's lower left.
QColor drawn_at(SectorMapWidget& map, int chip, int cell)
{
    const QImage shot = map.grab().toImage();
    const QRect r = map.cell_rect(chip, cell);
    return shot.pixelColor(r.left() + 2, r.bottom() - 2);
}

QColor fill_of(SectorState state)
{
    const engine::Rgb c = engine::look_of(state).fill;
    return QColor(c.r, c.g, c.b);
}

class WindowSectorMap : public ::testing::Test {
protected:
    SimEnv sim;
    TempDir dir;
    Gui gui;

    void SetUp() override
    {
        gui.resize(700, 500);
        gui.show();
    }
};

TEST_F(WindowSectorMap, AFlashLeavesWhatItDidToEachSectorUntilTheNextJob)
{
    SectorMapWidget& map = *gui.sector_map;
    EXPECT_EQ(symbols(map, 0), std::string(35, '?'));

    // A 640 KiB build onto an erased cartridge, with a weak cell in sector 3.
    std::vector<uint8_t> build = noise_bytes(0xA0000, 5);
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "NEW GAME", 5);
    std::copy(header.begin(), header.end(), build.begin());
    build[0x30010] = 0x00;
    const std::string rom = dir.file("build.ngc");
    ASSERT_TRUE(write_file(rom, build));
    sim.adapter.faults.weak = {{0x30010, 0xFF, 2}};

    gui.flash_file(QString::fromStdString(rom));
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_EQ(symbols(map, 0), "ppprpppppp" + std::string(25, '.'));
    EXPECT_EQ(symbols(map, 1), std::string(35, '.'));
    gui.repaint();
    EXPECT_EQ(drawn_at(map, 0, 0), fill_of(SectorState::programmed));
    EXPECT_EQ(drawn_at(map, 0, 3), fill_of(SectorState::written_again));
    EXPECT_EQ(drawn_at(map, 1, 34), fill_of(SectorState::not_covered));

    const QRect weak = map.cell_rect(0, 3);
    EXPECT_EQ(map.tip_at(weak.center()),
              QStringLiteral("Chip 0, 0x030000 to 0x03FFFF, 64 KiB: written again"));
    const QRect boot = map.cell_rect(1, 34);
    EXPECT_EQ(map.tip_at(boot.center()), QStringLiteral("Chip 1, 0x3FC000 to 0x3FFFFF, 16 KiB: not covered"));
    EXPECT_EQ(map.tip_at(QPoint(1, 1)), QString());

    // One sector changed: the next Flash erases and writes it alone. Its
    // map starts afresh; the old one stayed until then.
    build[0x50000] ^= 0x01;
    ASSERT_TRUE(write_file(rom, build));
    sim.adapter.faults.weak.clear();
    gui.flash_file(QString::fromStdString(rom));
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_EQ(symbols(map, 0), "=====E====" + std::string(25, '.'));
    EXPECT_EQ(drawn_at(map, 0, 5), fill_of(SectorState::erased_programmed));
    EXPECT_EQ(drawn_at(map, 0, 4), fill_of(SectorState::held));

    // Info is a job too: the map starts afresh.
    gui.status();
    EXPECT_EQ(symbols(map, 0), std::string(35, '?'));
}

TEST_F(WindowSectorMap, ADumpShowsTheSectorsReadAndTheBlankOnes)
{
    std::vector<uint8_t> memory = noise_bytes(0x30000, 9);
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "NEW GAME", 9);
    std::copy(header.begin(), header.end(), memory.begin());
    sim.adapter.load_memory(memory.data(), memory.size());

    gui.dump_thread->file_name = QString::fromStdString(dir.file("back.ngc"));
    gui.setEnabledButtons(false);
    gui.dump_thread->start();
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    // An unknown cartridge is read whole: its data, then what reads erased.
    EXPECT_EQ(symbols(*gui.sector_map, 0), "RRR" + std::string(32, '_'));
    EXPECT_EQ(symbols(*gui.sector_map, 1), std::string(35, '_'));
}

}  // namespace
