// What a worker's job found in or did to each flash sector, for the
// window's sector map; apart from the worker's set_progress pairs and its
// phases. Emitted on the worker's thread, so the window receives them
// queued, in order with the worker's other signals.
#pragma once

#include <QObject>

class SectorSignals : public QObject {
    Q_OBJECT
signals:
    // An engine::SectorEvent as an int: a queued call then carries only
    // types whose copies Qt makes itself.
    void sector_event(int chip, quint32 start, quint32 size, int event);
};
