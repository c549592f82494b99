#include "ui/bar_style.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

BarStyle::BarStyle() : QProxyStyle(nullptr) {}

void BarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (element != CE_ProgressBarContents || !bar || bar->maximum <= bar->minimum ||
        !(bar->state & State_Horizontal)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Where the style's label splits its two text colours: the same share
    // of the whole bar.
    const QRect rect = bar->rect;
    const qint64 steps = qint64(bar->maximum) - bar->minimum;
    const qint64 done = qBound(qint64(0), qint64(bar->progress) - bar->minimum, steps);
    const int width = int(done * rect.width() / steps);
    if (width <= 0)
        return;
    const QRect fill = bar->invertedAppearance != (bar->direction == Qt::RightToLeft)
                           ? QRect(rect.right() + 1 - width, rect.top(), width, rect.height())
                           : QRect(rect.left(), rect.top(), width, rect.height());
    painter->fillRect(fill.adjusted(1, 1, -1, -1), bar->palette.color(QPalette::Highlight));
}
