// The log view: its look, and how the lines the program writes show up.
#include "ui/log_view.h"
#include "ui_test_util.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

#include <gtest/gtest.h>

TEST(Console, LooksAsItShould)
{
    Console console(nullptr);
    EXPECT_EQ(console.minimumWidth(), 400);
    EXPECT_TRUE(console.isReadOnly());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(console.palette().color(group, QPalette::Base), QColor(112, 146, 190, 255)) << group;
    // only the background differs from the default palette
    EXPECT_EQ(console.palette().color(QPalette::Text), QTextEdit().palette().color(QPalette::Text));
    EXPECT_EQ(console.font().family(), "Courier");
    EXPECT_EQ(console.font().pointSize(), 9);
    EXPECT_FALSE(console.font().italic());
    EXPECT_EQ(console.font().weight(), QFont::Normal);
}

TEST(Console, EachLineIsOneParagraph)
{
    struct Case {
        QString line;
        QStringList paragraphs;
    } cases[] = {
        {">Success!", {">Success!"}},
        {"Can not detected cartridge info\n", {"Can not detected cartridge info", ""}},
        {"one\ntwo", {"one", "two"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        Console console(nullptr);
        console.append_line("first");
        console.append_line(c.line);
        QStringList got;
        for (QTextBlock b = console.document()->begin(); b.isValid(); b = b.next())
            got << b.text();
        EXPECT_EQ(got, QStringList{"first"} + c.paragraphs) << c.line.toStdString();
    }
}

// What a job says is text: a name or a title with tags in it forges no
// paragraph and no look, while its own line breaks still start paragraphs.
TEST(Console, AJobsLineIsNeverMarkup)
{
    struct Case {
        QString line;
        QStringList paragraphs;
    } cases[] = {
        {"FILE: /tmp/x<br>>Success!", {"FILE: /tmp/x<br>>Success!"}},
        {"Title: <b>BOLD</b> &amp;  two", {"Title: <b>BOLD</b> &amp;  two"}},
        {"<hr>", {"<hr>"}},
        {"Can not detected cartridge info\n", {"Can not detected cartridge info", ""}},
    };
    for (const Case& c : cases) {
        Console console(nullptr);
        console.append_line("<hr><br>");
        const int separator_blocks = console.document()->blockCount();
        console.append_text(c.line);
        console.append_line("last");
        QStringList got;
        for (QTextBlock b = console.document()->begin(); b.isValid(); b = b.next())
            got << b.text();
        got.erase(got.begin(), got.begin() + separator_blocks);
        EXPECT_EQ(got, c.paragraphs + QStringList{"last"}) << c.line.toStdString();
        for (QTextBlock b = console.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_LT(it.fragment().charFormat().fontWeight(), QFont::Bold) << c.line.toStdString();
    }
}

TEST(Console, OnlyTheButtonNameOfAHintIsBoldAndYellow)
{
    Console console(nullptr);
    console.append_line(
        "Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show cartridge info !");
    QTextBlock block = console.document()->begin();
    EXPECT_EQ(block.text(), "Press Info to show cartridge info !");  // HTML folds the two spaces
    int coloured = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const bool name = f.text() == "Info";
        EXPECT_EQ(f.charFormat().fontWeight() >= QFont::Bold, name) << f.text().toStdString();
        EXPECT_EQ(f.charFormat().foreground().color() == QColor("#FFE500"), name) << f.text().toStdString();
        coloured += name;
    }
    EXPECT_EQ(coloured, 1);
}

TEST(Console, TheSeparatorIsARuleAndAnEmptyLine)
{
    Console console(nullptr);
    console.append_line("<hr><br>");
    EXPECT_TRUE(console.toHtml().contains("<hr"));
    EXPECT_FALSE(console.toPlainText().contains("<hr"));
}

// The log follows new lines while its view is at the bottom, wrapped lines
// and the separator included, and leaves a view the user scrolled up where
// it is.
TEST(Console, FollowsNewLinesUnlessScrolledUp)
{
    Console console(nullptr);
    console.resize(420, 160);
    console.show();
    QScrollBar* bar = console.verticalScrollBar();
    const QString wrapping = "FILE: " + QString(30, 'x') + "/" + QString(60, 'y') + ".ngc";
    const auto line = [&](int i) {
        if (i % 7 == 6)
            console.append_line("<hr><br>");
        else
            console.append_text(i % 3 == 0 ? wrapping : QString("Programming %1").arg(i));
    };
    for (int i = 0; i < 60; ++i) {
        const bool at_bottom = bar->value() == bar->maximum();
        line(i);
        if (at_bottom) {
            ASSERT_EQ(bar->value(), bar->maximum()) << "line " << i;
        }
    }
    ASSERT_GT(bar->maximum(), 0);  // the view did scroll
    console.append_text(">Success!");
    EXPECT_EQ(bar->value(), bar->maximum());

    const int scrolled_up = bar->maximum() / 2;
    bar->setValue(scrolled_up);
    for (int i = 0; i < 12; ++i)
        line(i);
    EXPECT_EQ(bar->value(), scrolled_up);
    EXPECT_LT(bar->value(), bar->maximum());

    // back at the bottom, it follows again
    bar->setValue(bar->maximum());
    for (int i = 0; i < 12; ++i) {
        line(i);
        ASSERT_EQ(bar->value(), bar->maximum()) << "line " << i;
    }
}
