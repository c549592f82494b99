#include "ui/log_view.h"

#include "front/log_colours.h"
#include "text/catalogue_refusal.h"
#include "workers/qt_line.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

Console::Console(QWidget* parent) : QTextEdit(parent)
{
    setMinimumWidth(400);
    setReadOnly(true);

    // The log's own colours (front/log_colours.h): a dark theme's light
    // text would not read on the light blue.
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190, 255));
    p.setColor(QPalette::All, QPalette::Text, QColor::fromRgb(engine::log_text_colour));
    setPalette(p);

    QFont f(QString::fromLatin1("Courier"));
    f.setPointSize(9);
    setFont(f);
}

Console::~Console() = default;

void Console::append_line(QString line)
{
    const int first = document()->blockCount() - 1;
    append(line);
    // A coloured run that would not read on the background (the hints'
    // yellow) gets the log's backdrop behind it.
    for (QTextBlock block = document()->findBlockByNumber(first); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || !format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            const std::optional<uint32_t> behind =
                engine::log_backdrop(format.foreground().color().rgb() & 0xFFFFFF);
            if (!behind)
                continue;
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat backdrop;
            backdrop.setBackground(QColor::fromRgb(*behind));
            cursor.mergeCharFormat(backdrop);
        }
    }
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
