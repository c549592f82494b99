// The About dialog, alone and as the window shows it.
#include "ui/about_dialog.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/flash_thread.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Pins the About dialog's texts, its two nested box layouts and the fixed width of its group box,
// then checks that the window opens a modal one on each click. The tests on the dialog alone give
// it a plain owner widget, declared first so that the dialog is destroyed before its parent. Sizes
// are read after show and adjustSize, once the layouts have placed the widgets. Both whole-text
// tests go through expect_whole_text, in English and with the Chinese catalogue installed before
// the dialog is built.
TEST(About, TextsAndLayout)
{
    QWidget owner;
    About about(&owner);
    EXPECT_EQ(about.parentWidget(), &owner);
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.layout(), about.main_layout);
    ASSERT_EQ(about.main_layout->count(), 2);
    EXPECT_EQ(about.main_layout->itemAt(0)->widget(), about.group_box);
    EXPECT_EQ(about.main_layout->itemAt(1)->widget(), about.close_button);
    EXPECT_EQ(about.close_button->text(), "Close");

    EXPECT_EQ(about.group_box->title(), "Marlow Driver Series");
    EXPECT_EQ(about.group_box->layout(), about.group_layout);
    ASSERT_EQ(about.group_layout->count(), 4);
    EXPECT_EQ(about.group_layout->itemAt(0)->widget(), about.name_label);
    EXPECT_EQ(about.group_layout->itemAt(1)->widget(), about.notice_label);
    EXPECT_EQ(about.group_layout->itemAt(2)->widget(), about.web_label);
    EXPECT_EQ(about.group_layout->itemAt(3)->widget(), about.description_label);

    EXPECT_EQ(about.name_label->text(), "Kestrel");
    EXPECT_EQ(about.notice_label->text(), "Copyright (C) 2026 The Kestrel developers");
    EXPECT_EQ(about.web_label->text(), "Web site: <a href=\"https://kestrel.invalid\">kestrel.invalid</a>");
    EXPECT_TRUE(about.web_label->openExternalLinks());
    EXPECT_EQ(about.description_label->text(),
              "This program and device, called set, enables to:\n"
              "- make game backups from owned cartridges and play them on PC,\n"
              "- test written by yourself games directly on console \n"
              "  (rewritable cartridge required).\n");
    EXPECT_EQ(about.description_label->textFormat(), Qt::AutoText);
    // mightBeRichText is the guess Qt itself makes under AutoText, so false here means the
    // description is drawn as plain text and its newlines stay line breaks.
    EXPECT_FALSE(Qt::mightBeRichText(about.description_label->text()));
}

TEST(About, GroupBoxIsFourHundredWideWhateverTheTexts)
{
    QWidget owner;
    About about(&owner);
    // 300 W's with no place to break ask for far more than 400 pixels, so a box with merely a
    // preferred width would grow here.
    about.description_label->setText(QString(300, QChar('W')));
    about.show();
    ASSERT_TRUE(serve_until([&] { return about.isVisible(); }));
    about.adjustSize();
    EXPECT_EQ(about.group_box->minimumWidth(), 400);
    EXPECT_EQ(about.group_box->maximumWidth(), 400);
    EXPECT_EQ(about.group_box->width(), 400);
}

TEST(About, TheWindowShowsAFreshModalDialogThatKeepsServingTheJobs)
{
    Gui gui;
    gui.setEnabledButtons(false);  // as while a job runs
    gui.show();

    for (int round = 0; round < 2; ++round) {
        ModalWatch watch;
        About* shown = nullptr;
        bool modal = false, line_arrived = false;
        QWidget* parent = nullptr;
        on_modal<About>(
            [&](About* d) {
                // Everything is copied out while the dialog is alive. After the click on
                // about_button returns it is destroyed, so the pointer must not be followed then.
                shown = d;
                modal = d->isModal();
                parent = d->parentWidget();
                // a job's line reaches the window while the dialog is open
                on_other_thread([&] { emit gui.flash_thread->show("while open"); });
                line_arrived = serve_until([&] { return gui.console->toPlainText().endsWith("while open"); });
                d->close_button->click();
            },
            &watch);
        // The handler has to be registered before this click, because the click stays in the
        // dialog's event loop until close_button is pressed.
        gui.about_button->click();  // returns once the dialog is closed

        ASSERT_TRUE(watch.found) << round;
        EXPECT_TRUE(modal);
        EXPECT_EQ(parent, &gui);
        EXPECT_TRUE(line_arrived);
        EXPECT_TRUE(gui.findChildren<About*>().isEmpty()) << "destroyed after exec";
        (void)shown;
    }
}

namespace {

// Whether every label of the group box shows its whole text: inside the
// box's contents, wide enough for its longest unbreakable line and tall
// enough for all its lines at that width.
void expect_whole_text(About& about, const char* language)
{
    about.show();
    ASSERT_TRUE(serve_until([&] { return about.isVisible(); }));
    about.adjustSize();
    // Delivers pending layout and resize events, so that the geometry read below is the final one.
    QCoreApplication::processEvents();
    const QRect inside = about.group_box->contentsRect();
    for (QLabel* label : about.group_box->findChildren<QLabel*>()) {
        const QString what = QString::fromLatin1(language) + ": " + label->text().left(30);
        // A label's geometry and the box's contentsRect are both in the group box's coordinates,
        // so they compare without mapping.
        EXPECT_TRUE(inside.contains(label->geometry())) << what.toStdString();
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << what.toStdString();
        // The height a wrapping label needs depends on the width it was given. Without wrapping,
        // the size hint already covers all its lines.
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << what.toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << what.toStdString();
        }
    }
    EXPECT_EQ(about.group_box->width(), 400);
}

}  // namespace

TEST(About, EveryLineShowsWhole)
{
    QWidget owner;
    About about(&owner);
    expect_whole_text(about, "English");
    EXPECT_TRUE(about.description_label->wordWrap());
}

TEST(About, EveryLineShowsWholeInChinese)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromUtf8(KESTREL_TEST_CATALOGUE)));
    // Installed before the dialog exists, since its texts are looked up while it is built.
    QCoreApplication::installTranslator(&translator);
    {
        QWidget owner;
        About about(&owner);
        // Proves that the catalogue is in force; otherwise the checks below could pass on the
        // English texts.
        ASSERT_EQ(about.windowTitle(), QString::fromUtf8("关于"));
        expect_whole_text(about, "Chinese");
    }
    // Later tests in this process expect English again. The inner block has already ended the
    // dialog by now.
    QCoreApplication::removeTranslator(&translator);
}
