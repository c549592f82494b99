// The text on the window's progress bar, as engine::PhaseBarText words it:
// while a job runs the phase's name, the percentage the bar shows and, once
// it can be told, the time left ("Programming 42% - 0:36 left"); for a
// moment after the job how it ended; idle, nothing.
#pragma once

#include "front/phase_bar_text.h"

#include <QObject>
#include <QTimer>

class PhaseSignals;
class QProgressBar;

class PhaseBar : public QObject {
public:
    explicit PhaseBar(QProgressBar* bar);  // a child of the bar

    // The phases of a worker's jobs reach the bar.
    void follow(const PhaseSignals* phases);
    // The bar's range or value changed (setProgress): the text follows.
    void refresh();
    // The job has ended (its one result): its end for a moment, then nothing.
    void ended(bool succeeded);
    // No job, and nothing said (after the Info report).
    void idle();

private:
    void started(int phase, int unit, qint64 total);
    void advanced(qint64 done);
    void finished();
    void update_text();
    void follow_tick();
    int shown_percent() const;

    QProgressBar* bar_;
    // The time left counts down, and a stall shows, between the job's steps.
    QTimer tick_;
    engine::PhaseBarText text_;
};
