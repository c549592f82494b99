#include "ui/progress_view.h"

#include "engine/stopwatch.h"
#include "workers/phase_signals.h"
#include "workers/qt_line.h"

#include <QProgressBar>

PhaseBar::PhaseBar(QProgressBar* bar) : QObject(bar), bar_(bar)
{
    tick_.setInterval(engine::PhaseBarText::tick_ms);
    connect(&tick_, &QTimer::timeout, this, [this] {
        update_text();
        follow_tick();
    });
    // An idle bar says nothing: its 0% would read as a job that went nowhere.
    bar_->setFormat(QString());
}

void PhaseBar::follow(const PhaseSignals* phases)
{
    connect(phases, &PhaseSignals::phase_started, this, &PhaseBar::started);
    connect(phases, &PhaseSignals::phase_progress, this, &PhaseBar::advanced);
    connect(phases, &PhaseSignals::phase_finished, this, &PhaseBar::finished);
}

void PhaseBar::started(int phase, int unit, qint64 total)
{
    text_.started(static_cast<engine::Phase>(phase), static_cast<engine::Unit>(unit), total,
                  engine::steady_seconds());
    follow_tick();
    update_text();
}

void PhaseBar::advanced(qint64 done)
{
    text_.advanced(done, engine::steady_seconds());
    update_text();
}

void PhaseBar::finished()
{
    text_.finished(engine::steady_seconds());
    follow_tick();
    update_text();
}

void PhaseBar::ended(bool succeeded)
{
    text_.ended(succeeded, engine::steady_seconds());
    follow_tick();
    update_text();
}

void PhaseBar::idle()
{
    text_.idle();
    follow_tick();
    update_text();
}

void PhaseBar::follow_tick()
{
    if (!text_.ticking())
        tick_.stop();
    else if (!tick_.isActive())
        tick_.start();
}

// As QProgressBar counts it for its own "%p", so the text and the filled
// part always agree (a reset bar shows no text whatever its format).
int PhaseBar::shown_percent() const
{
    return engine::bar_percent(bar_->minimum(), bar_->maximum(), bar_->value()).value_or(0);
}

void PhaseBar::refresh()
{
    text_.bar_set();
    update_text();
}

void PhaseBar::update_text()
{
    const std::optional<engine::Line> text = text_.text(shown_percent(), engine::steady_seconds());
    const QString format = text ? qt_text(*text) : QString();
    if (bar_->format() != format)
        bar_->setFormat(format);
}
