#include "ui/console.h"

#include <QColor>
#include <QFont>
#include <QPalette>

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
