#include "ui/sector_map_view.h"

#include "front/sector_map_look.h"
#include "workers/qt_line.h"
#include "workers/sector_signals.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>

namespace {

QColor colour(const engine::Rgb& c)
{
    return QColor(c.r, c.g, c.b);
}

QString chip_label(int chip)
{
    return qt_text(KESTREL_TR("SectorMap", "Chip %1").arg(engine::number(chip)));
}

QString legend_text(int entry)
{
    return qt_text(engine::state_name(engine::state_looks[entry].state));
}

// The font the cells' characters are drawn in: as large as the row allows
// while the widest of them fits a cell; none when that is too small to read.
bool symbol_font(const QFont& base, const engine::StripMeasures& m, QFont* out)
{
    const int room = engine::cell_box(m, 0, 0).w - 2;
    for (int size = m.row_height - 4; size >= engine::smallest_symbol_pixels; --size) {
        QFont f(base);
        f.setPixelSize(size);
        const QFontMetrics fm(f);
        int widest = 0;
        for (const engine::StateLook& look : engine::state_looks)
            widest = std::max(widest, fm.horizontalAdvance(QChar::fromLatin1(look.symbol)));
        if (widest <= room) {
            *out = f;
            return true;
        }
    }
    return false;
}

// A cell's or a swatch's frame: dark enough for the white of a blank sector.
const QColor frame_colour(0x60, 0x60, 0x60);

}  // namespace

SectorMapWidget::SectorMapWidget(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    setAccessibleName(qt_text(KESTREL_TR("SectorMap", "Sector map")));
}

void SectorMapWidget::follow(const SectorSignals* sectors)
{
    connect(sectors, &SectorSignals::sector_event, this, &SectorMapWidget::apply);
}

void SectorMapWidget::clear()
{
    model_.clear();
    update();
}

void SectorMapWidget::apply(int chip, quint32 start, quint32 size, int event)
{
    if (event < 0 || event > static_cast<int>(engine::SectorEvent::save))
        return;
    if (model_.apply(chip, start, size, static_cast<engine::SectorEvent>(event)))
        update();
}

engine::StripMeasures SectorMapWidget::measures(int width) const
{
    const QFontMetrics fm = fontMetrics();
    const int label = std::max(fm.horizontalAdvance(chip_label(0)), fm.horizontalAdvance(chip_label(1)));
    return {width, label, fm.height() + 4, std::max(2, fm.height() / 5)};
}

std::vector<engine::LegendEntry> SectorMapWidget::legend(const engine::StripMeasures& m) const
{
    const QFontMetrics fm = fontMetrics();
    return engine::legend_layout(m, [&fm](int entry) { return fm.horizontalAdvance(legend_text(entry)); });
}

int SectorMapWidget::heightForWidth(int width) const
{
    const engine::StripMeasures m = measures(width);
    return engine::map_height(m, legend(m));
}

QSize SectorMapWidget::sizeHint() const
{
    const int w = std::max(width(), 400);
    return {w, heightForWidth(w)};
}

QSize SectorMapWidget::minimumSizeHint() const
{
    const engine::StripMeasures m = measures(0);
    return {m.label_width + 35 * 3, heightForWidth(m.label_width + 35 * 3)};
}

void SectorMapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The legend may need a line more or less at the new width.
    const int wanted = heightForWidth(event->size().width());
    if (wanted != laid_out_height_) {
        laid_out_height_ = wanted;
        updateGeometry();
    }
}

QRect SectorMapWidget::cell_rect(int chip, int cell) const
{
    const engine::Box b = engine::cell_box(measures(width()), chip, cell);
    return {b.x, b.y, b.w, b.h};
}

QString SectorMapWidget::tip_at(const QPoint& pos) const
{
    int chip = 0;
    int cell = 0;
    if (!engine::cell_under(measures(width()), pos.x(), pos.y(), &chip, &cell))
        return QString();
    return qt_text(engine::cell_tip(chip, model_.cells(chip)[static_cast<size_t>(cell)]));
}

bool SectorMapWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tip_at(help->pos());
        int chip = 0;
        int cell = 0;
        if (tip.isEmpty() ||
            !engine::cell_under(measures(width()), help->pos().x(), help->pos().y(), &chip, &cell)) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tip follows the mouse from cell to cell.
        QToolTip::showText(help->globalPos(), tip, this, cell_rect(chip, cell));
        return true;
    }
    return QWidget::event(event);
}

void SectorMapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const engine::StripMeasures m = measures(width());
    const QColor text = palette().color(QPalette::WindowText);
    QFont symbols;
    const bool with_symbols = symbol_font(font(), m, &symbols);

    const auto draw_box = [&](const engine::Box& b, const engine::StateLook& look) {
        const QRect r(b.x, b.y, b.w, b.h);
        painter.fillRect(r, colour(look.fill));
        painter.setPen(frame_colour);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (with_symbols) {
            painter.setFont(symbols);
            painter.setPen(colour(look.ink));
            painter.drawText(r, Qt::AlignCenter, QString(QChar::fromLatin1(look.symbol)));
            painter.setFont(font());
        }
    };

    for (int chip = 0; chip < engine::sector_map_chips; ++chip) {
        const engine::Box label = engine::label_box(m, chip);
        painter.setPen(text);
        painter.drawText(QRect(label.x, label.y, label.w, label.h), Qt::AlignLeft | Qt::AlignVCenter,
                         chip_label(chip));
        const std::vector<engine::SectorCell>& cells = model_.cells(chip);
        for (int i = 0; i < engine::sector_map_cells_per_chip; ++i)
            draw_box(engine::cell_box(m, chip, i), engine::look_of(cells[static_cast<size_t>(i)].state));
    }

    const std::vector<engine::LegendEntry> entries = legend(m);
    for (size_t i = 0; i < entries.size(); ++i) {
        draw_box(entries[i].swatch, engine::state_looks[i]);
        const engine::Box& t = entries[i].text;
        painter.setPen(text);
        painter.drawText(QRect(t.x, t.y, t.w, t.h), Qt::AlignLeft | Qt::AlignVCenter,
                         legend_text(static_cast<int>(i)));
    }
}
