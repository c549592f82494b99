#include "ui/phase_bar.h"

#include "engine/progress_text.h"
#include "engine/stopwatch.h"
#include "workers/phase_signals.h"
#include "workers/qt_line.h"

#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int tick_ms = 1000;

}  // namespace

PhaseBar::PhaseBar(QProgressBar* bar) : QObject(bar), bar_(bar)
{
    tick_.setInterval(tick_ms);
    connect(&tick_, &QTimer::timeout, this, &PhaseBar::refresh);
}

void PhaseBar::follow(const PhaseSignals* phases)
{
    connect(phases, &PhaseSignals::phase_started, this, &PhaseBar::started);
    connect(phases, &PhaseSignals::phase_progress, this, &PhaseBar::advanced);
    connect(phases, &PhaseSignals::phase_finished, this, &PhaseBar::finished);
}

void PhaseBar::started(engine::Phase phase, engine::Unit unit, qint64 total)
{
    watch_.start(phase, unit, total, engine::steady_seconds());
    tick_.start();
    refresh();
}

void PhaseBar::advanced(qint64 done)
{
    watch_.update(done, engine::steady_seconds());
    refresh();
}

void PhaseBar::finished()
{
    watch_.finish(engine::steady_seconds());
    tick_.stop();
    refresh();
}

void PhaseBar::idle()
{
    watch_.clear();
    tick_.stop();
    bar_->resetFormat();
}

// As QProgressBar counts it for its own "%p", so the text and the filled
// part always agree.
int PhaseBar::shown_percent() const
{
    const qint64 steps = qint64(bar_->maximum()) - bar_->minimum();
    if (steps <= 0)
        return 100;
    const qint64 value = std::max<qint64>(bar_->value(), bar_->minimum());
    return static_cast<int>(std::clamp<qint64>((value - bar_->minimum()) * 100 / steps, 0, 100));
}

QString PhaseBar::phase_text() const
{
    const std::optional<long long> left =
        watch_.finished() ? std::nullopt : watch_.seconds_left(engine::steady_seconds());
    return qt_text(engine::bar_text(watch_.phase(), shown_percent(), left));
}

void PhaseBar::refresh()
{
    if (watch_.active())
        bar_->setFormat(phase_text());
}
