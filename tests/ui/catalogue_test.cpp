// The Chinese catalogue: taken from the given folder only, and in force from
// the window's first paint.
#include "ui/catalogue.h"
#include "support/test_files.h"
#include "ui/about_dialog.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui_test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Checks where the Chinese catalogue is looked for and what it changes. The installing tests make
// a temporary folder with a good catalogue, a broken one or none, call install_catalogue and then
// build a Gui, in that order because the window takes its texts while it is constructed. The
// call's result tells whether a file was found, not whether it was usable. Each translator is a
// local, and its destruction takes the translations out of force for the next test.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

bool copy_catalogue_to(const TempDir& dir)
{
    // Copied under the fixed name that the lookup uses. QFile::copy does not overwrite, so a file
    // already there would make this false.
    return QFile::copy(QString::fromUtf8(KESTREL_TEST_CATALOGUE), q(dir.file("harrow_chs.qm")));
}

void expect_english(const Gui& gui)
{
    EXPECT_EQ(gui.windowTitle(), "Kestrel 1.0 build 160914");
    EXPECT_EQ(gui.flash_button->text(), "Flash");
    EXPECT_EQ(log_html(gui.console), log_of(startup_lines()));
}

}  // namespace

TEST(Catalogue, PathIsTheFolderAndTheFixedName)
{
    EXPECT_EQ(catalogue_path("/opt/kestrel/bin"), "/opt/kestrel/bin/harrow_chs.qm");
}

TEST(Catalogue, BesideTheExecutableItTranslatesTheWindowFromTheStart)
{
    TempDir dir;
    ASSERT_TRUE(copy_catalogue_to(dir));
    QTranslator translator;
    ASSERT_TRUE(install_catalogue(&translator, q(dir.path())));

    Gui gui;
    EXPECT_EQ(gui.windowTitle(), QString::fromUtf8("Kestrel 1.0 构建 160914"));
    EXPECT_EQ(gui.stop_button->text(), QString::fromUtf8("停止"));
    EXPECT_EQ(gui.flash_button->text(), QString::fromUtf8("烧录"));
    EXPECT_EQ(gui.info_button->text(), QString::fromUtf8("信息"));
    EXPECT_EQ(gui.dump_button->text(), QString::fromUtf8("导出"));
    EXPECT_EQ(gui.about_button->text(), QString::fromUtf8("关于"));
    // The hints carry markup, so a translated line has to keep its span and strong tags for the
    // button's name to stay highlighted.
    EXPECT_EQ(log_html(gui.console),
              log_of({"<hr><br>",
                      QString::fromUtf8(
                          "按 <span style=\"color:#FFE500;\"><strong>信息</strong></span>  显示卡带信息！"),
                      QString::fromUtf8(
                          "按 <span style=\"color:#FFE500;\"><strong>导出</strong></span>  导出卡带 ROM！"),
                      QString::fromUtf8(
                          "按 <span style=\"color:#FFE500;\"><strong>烧录</strong></span>  烧录卡带！"),
                      "<hr><br>"}));
    // This line is written after construction, so it shows that texts looked up later are
    // translated too.
    gui.print_error(1);
    EXPECT_TRUE(gui.console->toPlainText().contains(QString::fromUtf8(">成功！")));

    About about(&gui);
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于"));
    EXPECT_EQ(about.close_button->text(), QString::fromUtf8("关闭"));
    EXPECT_EQ(about.notice_label->text(), "Copyright (C) 2026 The Kestrel developers");
    // the job contexts are in it too
    EXPECT_EQ(QCoreApplication::translate("UpFWThread", "Do not cancel update, It's dangerous."),
              QString::fromUtf8("请勿取消更新，这很危险。"));
    EXPECT_EQ(QCoreApplication::translate("DumpThread", "Dump rom success!"),
              QString::fromUtf8("导出 ROM 成功！"));
    EXPECT_EQ(QCoreApplication::translate("FlashThread", "FILE: "), QString::fromUtf8("文件："));
    EXPECT_EQ(QCoreApplication::translate("Gui", "Can not detected cartridge info\n"),
              QString::fromUtf8("无法检测卡带信息\n"));
}

TEST(Catalogue, AFolderWithoutItLeavesEverythingEnglish)
{
    TempDir dir;
    QTranslator translator;
    EXPECT_FALSE(install_catalogue(&translator, q(dir.path())));
    // The temporary window lives until the end of this statement, so the reference it is passed by
    // stays valid throughout the checks.
    expect_english(Gui());
}

TEST(Catalogue, AnInvalidFileIsInstalledAndChangesNothing)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("harrow_chs.qm"), {'n', 'o', 't', ' ', 'q', 'm'}));
    QTranslator translator;
    // Six bytes that are no catalogue still give true, so a caller must not read true as "there
    // are translations". The empty translator finds nothing and Qt falls back to the source texts.
    EXPECT_TRUE(install_catalogue(&translator, q(dir.path())));
    EXPECT_TRUE(translator.isEmpty());
    expect_english(Gui());
}

TEST(Catalogue, OneInTheWorkingFolderIsNotUsed)
{
    TempDir dir;
    ASSERT_TRUE(copy_catalogue_to(dir));
    const QString exe_dir = QCoreApplication::applicationDirPath();
    // A catalogue beside the test program would be installed rightly, and the test would then say
    // nothing about the working folder.
    ASSERT_FALSE(QFile::exists(catalogue_path(exe_dir))) << "the test needs an executable folder without one";
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(q(dir.path())));

    QTranslator translator;
    const bool installed = install_catalogue(&translator, exe_dir);
    Gui gui;
    // Put back before the checks, since the working folder belongs to the whole process. The
    // lookup and the window's construction have both happened in the other folder by now.
    QDir::setCurrent(previous);
    EXPECT_FALSE(installed);
    expect_english(gui);
}
