// What the window's progress bar shows, as drawn: its text readable over the
// filled part and over the groove alike, nothing on an idle bar, and how a
// job ended for a moment after it.
#include "engine/sink.h"
#include "front/phase_bar_text.h"
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/flash_thread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Over columns from..to of the bar's inner rows: the background (the most
// common colour) and the text's best contrast with it; 0 when no pixel
// differs from it (no text there).
struct Part {
    QRgb background = 0;
    double text_contrast = 0;
};

Part part_of(const QImage& image, int from, int to)
{
    std::map<QRgb, int> counts;
    const int top = image.height() / 4, bottom = image.height() * 3 / 4;
    for (int y = top; y < bottom; ++y)
        for (int x = from; x < to; ++x)
            ++counts[image.pixel(x, y)];
    Part part;
    part.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    for (const auto& [colour, n] : counts)
        part.text_contrast =
            std::max(part.text_contrast, colour == part.background ? 0 : contrast(colour, part.background));
    return part;
}

class ProgressBarLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui.show();
        gui.resize(900, 700);
        ASSERT_TRUE(serve_until([&] { return gui.size() == QSize(900, 700); }));
    }
    QImage bar_image() { return gui.progress_bar->grab().toImage(); }
    void start_phase()
    {
        emit gui.flash_thread->phases.phase_started(static_cast<int>(engine::Phase::programming),
                                                    static_cast<int>(engine::Unit::bytes), 100);
    }
    Gui gui;
};

// The style sheet's colours stay, blue text over the groove and green fill,
// and the text over the fill is light: at least 4.5:1 on either part, with
// the text over the groove at 30%, across both at 50%, over the fill at 70%.
TEST_F(ProgressBarLook, TheTextReadsOverTheFillAndTheGroove)
{
    EXPECT_TRUE(gui.progress_bar->styleSheet().startsWith("color: blue;selection-background-color: green;"));
    start_phase();
    for (int percent : {30, 50, 70}) {
        SCOPED_TRACE(percent);
        gui.setProgress(percent, 100);
        QCoreApplication::processEvents();
        EXPECT_EQ(gui.progress_bar->text(), QString("Programming %1%").arg(percent));
        const QImage image = bar_image();
        const int edge = image.width() * percent / 100;
        const Part filled = part_of(image, 4, edge - 4);
        const Part groove = part_of(image, edge + 4, image.width() - 4);
        // The style's shading of "green": green, lighter or darker.
        EXPECT_TRUE(qGreen(filled.background) >= 96 && qRed(filled.background) < 48 &&
                    qBlue(filled.background) < 48)
            << QColor(filled.background).name().toStdString();
        if (qEnvironmentVariableIsSet("KESTREL_BAR_IMAGES"))
            image.save(QString("%1/bar-%2.png").arg(qEnvironmentVariable("KESTREL_BAR_IMAGES")).arg(percent));
        if (percent >= 50) {
            EXPECT_GE(filled.text_contrast, 4.5) << QColor(filled.background).name().toStdString();
        }
        if (percent <= 50) {
            EXPECT_GE(groove.text_contrast, 4.5) << QColor(groove.background).name().toStdString();
        }
    }
}

// At rest the bar says nothing, also after a job once its end was shown.
TEST_F(ProgressBarLook, AnIdleBarSaysNothingAndAnEndedJobItsEnd)
{
    EXPECT_EQ(gui.progress_bar->text(), "");
    const Part blank = part_of(bar_image(), 4, gui.progress_bar->width() - 4);
    EXPECT_EQ(blank.text_contrast, 0);

    start_phase();
    gui.setProgress(100, 100);
    gui.print_error(1);
    EXPECT_EQ(gui.progress_bar->text(), "Done");
    EXPECT_EQ(gui.progress_bar->value(), 0);  // the bar itself is at rest
    ASSERT_TRUE(serve_until([&] { return gui.progress_bar->text().isEmpty(); },
                            int(engine::PhaseBarText::end_seconds * 1000) + 3000));

    start_phase();
    gui.print_error(0);
    EXPECT_EQ(gui.progress_bar->text(), "Failed");
    // The next job's first phase replaces it at once.
    start_phase();
    EXPECT_EQ(gui.progress_bar->text(), "Programming 0%");
}

}  // namespace
