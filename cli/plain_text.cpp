#include "cli/plain_text.h"

#include <QRegularExpression>

namespace {

const QString rule = QString(40, QLatin1Char('-'));

// What the log takes for rich text: something like a tag before the first
// line break.
bool looks_like_markup(const QString& line)
{
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!][^<>]*>"));
    const QString first = line.left(line.indexOf(QLatin1Char('\n')));
    return tag.match(first).hasMatch();
}

QString markup_to_text(QString text)
{
    // In markup a line break is only what a tag says.
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"),
                                    QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("\n"));
    text.replace(QRegularExpression(QStringLiteral("<hr[^<>]*>"),
                                    QRegularExpression::CaseInsensitiveOption),
                 QLatin1Char('\n') + rule + QLatin1Char('\n'));
    text.remove(QRegularExpression(QStringLiteral("<[^<>]*>")));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

}  // namespace

QStringList plain_lines(const QString& line)
{
    if (line == QLatin1String("<hr><br>"))
        return {rule};
    const QString text = looks_like_markup(line) ? markup_to_text(line) : line;
    return text.split(QLatin1Char('\n'));
}
