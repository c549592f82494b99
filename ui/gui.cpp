/*
 * Builds the window and runs its jobs on worker threads. A Flash or Dump click asks for a file,
 * hands its name to the worker, locks the starting buttons and starts the thread. The worker's
 * signals then come back to the window: show adds log lines, set_progress moves the bar, and error
 * marks the job's end and unlocks the buttons. Info runs no worker of the window's and writes its
 * report straight to the log.
 */
#include "ui/gui.h"

#include "jobs/dump_thread.h"
#include "jobs/flash_thread.h"
#include "jobs/info_report.h"
#include "jobs/upfw_thread.h"
#include "ui/about.h"
#include "ui/console.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
const char separator[] = "<hr><br>";
}

Gui::Gui(QWidget* parent) : QWidget(parent)
{
    QThread::currentThread()->setPriority(QThread::NormalPriority);
    setWindowTitle(tr("Kestrel 1.0 build 160914"));

    grid_layout = new QGridLayout(this);
    console_column = new QVBoxLayout;
    button_column = new QVBoxLayout;
    progress_row = new QHBoxLayout;

    console = new Console(this);
    console_column->addSpacing(12);
    console_column->addWidget(console);
    console_column->addStretch(1);
    grid_layout->addLayout(console_column, 0, 0);

    progress_bar = new QProgressBar(this);
    progress_bar->setStyleSheet(QString::fromLatin1("color: blue;selection-background-color: green;"));
    progress_row->addWidget(progress_bar);
    stop_button = new QPushButton(tr("Stop"), this);
    progress_row->addWidget(stop_button);
    console_column->addLayout(progress_row);

    info_button = new QPushButton(tr("Info"), this);
    info_button->setMinimumHeight(33);
    dump_button = new QPushButton(tr("Dump"), this);
    dump_button->setMinimumHeight(50);
    flash_button = new QPushButton(tr("Flash"), this);
    flash_button->setMinimumHeight(60);
    about_button = new QPushButton(tr("About"), this);
    about_button->setMinimumHeight(33);

    button_column->addSpacing(12);
    button_column->addWidget(info_button);
    button_column->addSpacing(12);
    button_column->addWidget(dump_button);
    button_column->addSpacing(12);
    button_column->addWidget(flash_button, 32);
    button_column->addWidget(about_button);
    button_column->addStretch(1);
    grid_layout->addLayout(button_column, 0, 1);

    flash_thread = new FlashThread;
    dump_thread = new DumpThread;
    upfw_thread = new UpFWThread;

    // Stop is wired to the workers alike, so the click handler need not know which job is running.
    connect(stop_button, &QPushButton::clicked, dump_thread, &DumpThread::canceled);
    connect(stop_button, &QPushButton::clicked, flash_thread, &FlashThread::canceled);
    connect(stop_button, &QPushButton::clicked, upfw_thread, &UpFWThread::canceled);
    connect(flash_button, &QPushButton::clicked, this, &Gui::flash);
    connect(dump_button, &QPushButton::clicked, this, &Gui::dump);
    connect(info_button, &QPushButton::clicked, this, &Gui::status);
    connect(about_button, &QPushButton::clicked, this, &Gui::about);
    // The window lives in the GUI thread, so signals emitted from a worker's run() are queued and
    // handled there. The slots can therefore touch widgets, which Qt forbids in other threads.
    connect(flash_thread, &FlashThread::set_progress, this, &Gui::setProgress);
    connect(flash_thread, &FlashThread::error, this, &Gui::print_error);
    connect(flash_thread, &FlashThread::show, this, &Gui::info);
    connect(dump_thread, &DumpThread::set_progress, this, &Gui::setProgress);
    connect(dump_thread, &DumpThread::error, this, &Gui::print_error);
    connect(dump_thread, &DumpThread::show, this, &Gui::info);

    // The range 0 to 1 with value 0 draws an empty bar; a range of 0 to 0 would show Qt's busy
    // animation instead.
    progress_bar->setMinimum(0);
    progress_bar->setMaximum(1);
    progress_bar->setValue(0);

    startup_info();

    flash_button->setEnabled(true);
    info_button->setEnabled(true);
    dump_button->setEnabled(true);
    stop_button->setEnabled(false);
}

// Empties the log and does nothing to a running job; stopping goes through the workers' own
// canceled.
void Gui::canceled()
{
    console->clear();
}

void Gui::info(QString line)
{
    console->append_line(line);
}

void Gui::flash()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Get ROM File."), QString::fromLatin1("."),
                                                      tr("NGP Roms (*.ngp *.ngpc *.ngc)"));
    // A cancelled dialog returns a null string, which compares equal to QString(). Leaving here
    // keeps the buttons as they were, since no job will end and unlock them.
    if (name == QString())
        return;
    // Set before start(), so the thread has the name from its first step. The locked buttons then
    // keep a second click from changing it during the job.
    flash_thread->file_name = name;
    flash_button->setEnabled(false);
    info_button->setEnabled(false);
    dump_button->setEnabled(false);
    stop_button->setEnabled(true);
    flash_thread->start(QThread::NormalPriority);
}

void Gui::dump()
{
    // Qt's save dialog itself asks before an existing file is chosen for overwriting.
    const QString name = QFileDialog::getSaveFileName(this, tr("ROM File."), QString::fromLatin1("."),
                                                      tr("NGP Roms (*.ngp *.ngpc *.ngc)"));
    if (name == QString())
        return;
    dump_thread->file_name = name;
    flash_button->setEnabled(false);
    info_button->setEnabled(false);
    dump_button->setEnabled(false);
    stop_button->setEnabled(true);
    dump_thread->start(QThread::NormalPriority);
}

void Gui::startup_info()
{
    console->append_line(QString::fromLatin1(separator));
    console->append_line(tr("Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show cartridge info !"));
    console->append_line(tr("Press <span style=\"color:#FFE500;\"><strong>Dump</strong></span>  to dump cartridge rom !"));
    console->append_line(tr("Press <span style=\"color:#FFE500;\"><strong>Flash</strong></span>  to flash cartridge !"));
    console->append_line(QString::fromLatin1(separator));
}

// End of a job, good or bad: 0 logs a failure, 1 a success, and another code just the separator.
// The bar and the buttons are reset whatever the code.
void Gui::print_error(int err)
{
    if (err == 0)
        console->append_line(tr(">Failure!"));
    else if (err == 1)
        console->append_line(tr(">Success!"));
    console->append_line(QString::fromLatin1(separator));

    progress_bar->setMinimum(0);
    progress_bar->setMaximum(1);
    progress_bar->setValue(0);

    flash_button->setEnabled(true);
    info_button->setEnabled(true);
    dump_button->setEnabled(true);
    stop_button->setEnabled(false);
}

void Gui::status()
{
    // The lambda writes to the console directly, so it has to be called in the GUI thread.
    info_report([this](const QString& l) { console->append_line(l); });
}

void Gui::about()
{
    // exec() runs its own event loop, so a job's progress and log lines keep arriving while the
    // box is open.
    About dialog(this);
    dialog.exec();
}

void Gui::setProgress(int ile, int max)
{
    // The range goes first because QProgressBar ignores a value outside it. With ile 3 and max 8
    // the bar reads 37%; a max of 0 gives the busy animation.
    progress_bar->setMinimum(0);
    progress_bar->setMaximum(max);
    progress_bar->setValue(ile);
}

// true is the idle state, with the starting buttons on and Stop off; false is the state during a
// job.
void Gui::setEnabledButtons(bool state)
{
    flash_button->setEnabled(state);
    info_button->setEnabled(state);
    dump_button->setEnabled(state);
    stop_button->setEnabled(!state);
}
