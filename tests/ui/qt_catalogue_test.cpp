// Qt's own Chinese catalogue beside ours: the buttons of every question and
// the labels of the file dialogs in Chinese once it is installed.
#include "ui/qt_catalogue.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// True as soon as one UTF-16 unit lies in 0x4E00 to 0x9FFF, so a label that mixes Chinese with an
// accelerator such as (&Y) passes, while an empty or purely Latin one does not.
bool has_chinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

TEST(QtCatalogue, TheQuestionsButtonsAndTheFileDialogsAreInChinese)
{
    QTranslator translator;
    ASSERT_TRUE(install_qt_catalogue(&translator, QStringLiteral("/nonexistent")));

    QMessageBox box(QMessageBox::Question, QStringLiteral("Dump"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
        EXPECT_TRUE(has_chinese(box.button(b)->text())) << box.button(b)->text().toStdString();

    QFileDialog dialog;
    // The labels are looked up by object name as children of Qt's own widget dialog; a native
    // dialog would have no such QLabel to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const QLabel* shown = dialog.findChild<QLabel*>(QLatin1String(label));
        ASSERT_NE(shown, nullptr) << label;
        EXPECT_TRUE(has_chinese(shown->text())) << label << ": " << shown->text().toStdString();
    }
    // With the translator removed, a box built afterwards must fall back to &Yes, which ties the
    // Chinese texts above to this translator.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(QMessageBox(QMessageBox::Question, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text(),
              QStringLiteral("&Yes"));
}

}  // namespace
