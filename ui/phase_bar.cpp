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
    connect(&tick_, &QTimer::timeout, this, &PhaseBar::update_text);
}

void PhaseBar::follow(const PhaseSignals* phases)
{
    connect(phases, &PhaseSignals::phase_started, this, &PhaseBar::started);
    connect(phases, &PhaseSignals::phase_progress, this, &PhaseBar::advanced);
    connect(phases, &PhaseSignals::phase_finished, this, &PhaseBar::finished);
}

void PhaseBar::started(int phase, int unit, qint64 total)
{
    watch_.start(static_cast<engine::Phase>(phase), static_cast<engine::Unit>(unit), total,
                 engine::steady_seconds());
    fresh_ = true;
    tick_.start();
    update_text();
}

void PhaseBar::advanced(qint64 done)
{
    watch_.update(done, engine::steady_seconds());
    update_text();
}

void PhaseBar::finished()
{
    watch_.finish(engine::steady_seconds());
    tick_.stop();
    update_text();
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
    return qt_text(engine::bar_text(watch_.phase(), fresh_ ? 0 : shown_percent(), left));
}

void PhaseBar::refresh()
{
    fresh_ = false;
    update_text();
}

void PhaseBar::update_text()
{
    if (watch_.active())
        bar_->setFormat(phase_text());
}
