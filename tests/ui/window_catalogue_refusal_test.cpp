// A catalogue with a text whose placeholders are not its source's, as the
// window's QTranslator gives it: that text is shown in English, the others
// in Chinese, and the log says once that the catalogue was not used for it.
#include "catalogue_bytes.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowCatalogueRefusal, AnUnfaithfulTextIsShownInEnglishAndTheLogSaysSoOnce)
{
    const std::vector<catalogue_bytes::Entry> entries = {
        {"Gui", "Info", u"信息 %1 %1 %1"},  // a placeholder its source lacks
        {"Gui", "Dump", u"导出"},
    };
    const std::string bytes = catalogue_bytes::catalogue(entries, false);
    // QTranslator reads the bytes in place: they live as long as it.
    QTranslator translator;
    ASSERT_TRUE(
        translator.load(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    QCoreApplication::installTranslator(&translator);

    Gui gui;
    gui.print_error(1);
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(gui.info_button->text(), "Info");
    EXPECT_EQ(gui.dump_button->text(), QString::fromUtf8("导出"));
    const QString notice = QStringLiteral(
        "The catalogue harrow_chs.qm was not used for a text it does not translate faithfully; that text is "
        "shown in English.");
    EXPECT_EQ(gui.console->toPlainText().count(notice), 1) << gui.console->toPlainText().toStdString();
}

}  // namespace
