// The sector map under the window's progress bar: a row of cells per chip,
// painted from the engine's SectorMapModel with its colours and characters,
// a tooltip per cell and the legend below. It follows the workers' sector
// events live and keeps the last job's map until the next job starts.
#pragma once

#include "front/sector_map_geometry.h"
#include "front/sector_map_model.h"

#include <QString>
#include <QWidget>

#include <vector>

class SectorSignals;

class SectorMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit SectorMapWidget(QWidget* parent = nullptr);

    // The worker's sector events come into the map.
    void follow(const SectorSignals* sectors);

    const engine::SectorMapModel& model() const { return model_; }
    // The tooltip at pos (widget coordinates): empty on no cell.
    QString tip_at(const QPoint& pos) const;
    // Where cell cell of chip is drawn.
    QRect cell_rect(int chip, int cell) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A new job starts: every sector not looked at.
    void clear();
    // An engine::SectorEvent as an int, as SectorSignals carries it.
    void apply(int chip, quint32 start, quint32 size, int event);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    engine::StripMeasures measures(int width) const;
    std::vector<engine::LegendEntry> legend(const engine::StripMeasures& m) const;

    engine::SectorMapModel model_;
    int laid_out_height_ = 0;
};
