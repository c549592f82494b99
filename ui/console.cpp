#include "ui/console.h"

#include <QColor>
#include <QFont>
#include <QPalette>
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
}

void Console::append_text(const QString& text)
{
    for (const QString& part : text.split(QLatin1Char('\n'))) {
        append(QString());
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(part, QTextCharFormat());
    }
}
