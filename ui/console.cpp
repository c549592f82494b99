#include "ui/console.h"

#include "text/catalogue_refusal.h"
#include "workers/qt_line.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

Console::Console(QWidget* parent) : QTextEdit(parent)
{
    setMinimumWidth(400);
    setReadOnly(true);

    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190, 255));
    setPalette(p);

    QFont f(QString::fromLatin1("Courier"));
    f.setPointSize(9);
    setFont(f);
}

Console::~Console() = default;

void Console::append_line(QString line)
{
    append(line);
    say_catalogue_notice();
}

void Console::say_catalogue_notice()
{
    if (engine::catalogue_notice_due())
        append(qt_text(engine::catalogue_notice()));
}

void Console::show_end()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void Console::append_text(const QString& text)
{
    // What QTextEdit::append does with text it takes for plain, with the
    // plainness decided here: one paragraph at the end in one edit, and the
    // view kept at the bottom when it was there before.
    QScrollBar* bar = verticalScrollBar();
    const bool at_bottom = bar->value() >= bar->maximum();
    QTextCursor end(document());
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    end.insertText(text, QTextCharFormat());
    end.endEditBlock();
    if (at_bottom)
        bar->setValue(bar->maximum());
    say_catalogue_notice();
}
