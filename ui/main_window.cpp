/*
 * Builds the main window and connects it to the window flow, which decides what each action leads
 * to. Clicks, accepted drops and close requests are passed to the flow, which works on the window
 * through its face. The workers' signals return the other way: log lines and progress go straight
 * to the widgets, while a job's end goes to the flow. Whether the Flash button is enabled serves
 * as the test for an idle window, so the buttons must be switched together.
 */
#include "ui/main_window.h"

#include "device_choice/device_options.h"
#include "engine/result_line.h"
#include "front/read_only_cart.h"
#include "front/window_flow.h"
#include "front/window_questions.h"
#include "front/window_texts.h"
#include "ui/about_dialog.h"
#include "ui/bar_style.h"
#include "ui/log_view.h"
#include "ui/progress_view.h"
#include "ui/save_data.h"
#include "ui/sector_map_view.h"
#include "ui/stop_jobs.h"
#include "ui/window_face.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/local_path.h"
#include "workers/qt_line.h"
#include "workers/save_thread.h"
#include "workers/upfw_thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSessionManager>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString separator()
{
    return qt_text(engine::separator());
}

QString text_of(engine::WindowText which)
{
    return qt_text(engine::window_text(which));
}

// The one local ROM file a drag carries, else an empty string.
QString dropped_rom_file(const QMimeData* data)
{
    // The null check comes first, and the count is checked before the first URL is read. Two files
    // dragged together give an empty string, as does a web link.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return QString();
    const QString path = data->urls()[0].toLocalFile();
    // A folder can be named game.ngp, so the extension alone would not tell it from a ROM file.
    if (QFileInfo(path).isDir() || !engine::has_rom_file_extension(path.toStdString()))
        return QString();
    return path;
}

}  // namespace

// The order matters in places: the flow needs the face, the connections need the buttons and
// workers, and the first button switch needs all the buttons.
Gui::Gui(QWidget* parent) : QWidget(parent)
{
    // The flow keeps working through the face, so the face is made first. No widget exists yet, so
    // neither constructor may reach for the log or the buttons. Members are destroyed in reverse
    // order, which ends the flow before its face.
    face_ = std::make_unique<QtFace>(*this);
    flow_ = std::make_unique<engine::WindowFlow>(*face_);
    QThread::currentThread()->setPriority(QThread::NormalPriority);
    setWindowTitle(text_of(engine::WindowText::title));

    grid_layout = new QGridLayout(this);
    console_column = new QVBoxLayout;
    button_column = new QVBoxLayout;
    progress_row = new QHBoxLayout;

    console = new Console(this);
    console_column->addSpacing(12);
    // The log takes all the height and width the window gains: a report it
    // can show whole is not read through a scroll bar. The progress row
    // and the button column keep their own.
    console_column->addWidget(console, 1);
    grid_layout->addLayout(console_column, 0, 0);
    grid_layout->setColumnStretch(0, 1);
    grid_layout->setRowStretch(0, 1);

    progress_bar = new QProgressBar(this);
    // The text is drawn light where the bar is filled, on a flat fill: blue
    // on the green does not read (white on it gives 5:1, blue on the groove
    // 8:1).
    BarStyle* bar_style = new BarStyle;
    // setStyle() does not take ownership; with the bar as parent, the style is deleted along with
    // it.
    bar_style->setParent(progress_bar);
    progress_bar->setStyle(bar_style);
    progress_bar->setStyleSheet(
        QString::fromLatin1("color: blue;selection-background-color: green;selection-color: white;"));
    phase_bar = new PhaseBar(progress_bar);
    progress_row->addWidget(progress_bar);
    stop_button = new QPushButton(text_of(engine::WindowText::stop_button), this);
    progress_row->addWidget(stop_button);
    console_column->addLayout(progress_row);
    sector_map = new SectorMapWidget(this);
    console_column->addWidget(sector_map);

    info_button = new QPushButton(text_of(engine::WindowText::info_button), this);
    info_button->setMinimumHeight(33);
    dump_button = new QPushButton(text_of(engine::WindowText::dump_button), this);
    dump_button->setMinimumHeight(50);
    // The button comes with its menu from the helper, so no click of it is connected below.
    save_button = make_save_data_button(*this);
    save_button->setMinimumHeight(33);
    flash_button = new QPushButton(text_of(engine::WindowText::flash_button), this);
    flash_button->setMinimumHeight(60);
    about_button = new QPushButton(text_of(engine::WindowText::about_button), this);
    about_button->setMinimumHeight(33);

    button_column->addSpacing(12);
    button_column->addWidget(info_button);
    button_column->addSpacing(12);
    button_column->addWidget(dump_button);
    button_column->addWidget(save_button);
    button_column->addSpacing(12);
    button_column->addWidget(flash_button, 32);
    button_column->addWidget(about_button);
    button_column->addStretch(1);
    grid_layout->addLayout(button_column, 0, 1);

    // Without this Qt sends the window no drag or drop events.
    setAcceptDrops(true);

    flash_thread = new FlashThread;
    dump_thread = new DumpThread;
    save_thread = new SaveThread;
    upfw_thread = new UpFWThread;

    // Each worker hears Stop, so nothing here has to know which job is running.
    connect(stop_button, &QPushButton::clicked, dump_thread, &DumpThread::canceled);
    connect(stop_button, &QPushButton::clicked, flash_thread, &FlashThread::canceled);
    connect(stop_button, &QPushButton::clicked, upfw_thread, &UpFWThread::canceled);
    connect(stop_button, &QPushButton::clicked, save_thread, &SaveThread::canceled);
    connect(flash_button, &QPushButton::clicked, this, &Gui::flash);
    connect(dump_button, &QPushButton::clicked, this, &Gui::dump);
    connect(info_button, &QPushButton::clicked, this, &Gui::status);
    connect(about_button, &QPushButton::clicked, this, &Gui::about);
    // Emitted in a worker's run(), these signals are queued to the GUI thread, where the window
    // lives, so the slots may touch widgets.
    connect(flash_thread, &FlashThread::set_progress, this, &Gui::setProgress);
    connect(flash_thread, &FlashThread::error, this, &Gui::print_error);
    connect(flash_thread, &FlashThread::show, this, &Gui::info);
    connect(dump_thread, &DumpThread::set_progress, this, &Gui::setProgress);
    connect(dump_thread, &DumpThread::error, this, &Gui::print_error);
    connect(dump_thread, &DumpThread::show, this, &Gui::info);
    connect(save_thread, &SaveThread::set_progress, this, &Gui::setProgress);
    connect(save_thread, &SaveThread::error, this, &Gui::print_error);
    connect(save_thread, &SaveThread::show, this, &Gui::info);
    // With the window as context object, the connection ends when the window is destroyed, and the
    // lambda never runs on a dead one.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { session_ending(); });
    phase_bar->follow(&flash_thread->phases);
    phase_bar->follow(&dump_thread->phases);
    phase_bar->follow(&save_thread->phases);
    // The last job's map stays until the next job starts.
    for (QThread* job : {static_cast<QThread*>(flash_thread), static_cast<QThread*>(dump_thread),
                         static_cast<QThread*>(save_thread)})
        connect(job, &QThread::started, sector_map, &SectorMapWidget::clear);
    // The map follows the same three workers whose start clears it, so a worker added to one list
    // belongs in the other.
    sector_map->follow(&flash_thread->sectors);
    sector_map->follow(&dump_thread->sectors);
    sector_map->follow(&save_thread->sectors);

    progress_bar->setMinimum(0);
    progress_bar->setMaximum(1);
    progress_bar->setValue(0);

    startup_info();

    // Comes last because it touches all five starting and stopping buttons, which must exist by
    // now.
    setEnabledButtons(true);
}

// Defined here and not in the header, where QtFace and WindowFlow are only declared: unique_ptr
// needs the complete types to delete them.
Gui::~Gui() = default;

void Gui::canceled()
{
    console->clear();
}

void Gui::info(QString line)
{
    show_job_line(line);
}

void Gui::show_job_line(const QString& line)
{
    // The separator is the jobs' only markup; everything else they say is
    // text, names and cartridge titles included.
    if (line == separator())
        console->append_line(line);
    else
        console->append_text(line);
}

void Gui::flash()
{
    flow_->flash();
}

void Gui::flash_file(const QString& name)
{
    flow_->flash_file(local_file_path(name));
}

void Gui::flash_dropped(const QString& name)
{
    // A job may have started while the drop waited to be served.
    if (flash_button->isEnabled())
        flow_->dropped(local_file_path(name));
}

void Gui::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting the drag is what makes Qt deliver the drop later; a drag left unaccepted here
    // shows the user that the window will not take it.
    if (flash_button->isEnabled() && !dropped_rom_file(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Gui::dropEvent(QDropEvent* event)
{
    const QString name = dropped_rom_file(event->mimeData());
    // Checked again, since a job may have started while the file was being dragged over the
    // window.
    if (!flash_button->isEnabled() || name.isEmpty()) {
        event->ignore();
        return;
    }
    // The event is gone by the time the queued call runs, so it is accepted now and the lambda
    // keeps its own copy of the path.
    event->acceptProposedAction();
    // The program the file came from waits until the drop is over: ask after.
    QMetaObject::invokeMethod(
        this, [this, name] { flash_dropped(name); }, Qt::QueuedConnection);
}

void Gui::dump()
{
    flow_->dump();
}

void Gui::session_ending()
{
    // The same steps as a confirmed close, except that the flow is told and not asked: there is no
    // answer here that could keep the job running.
    note_running_job(*this);
    flow_->session_ending();
    stop_jobs(*this);
}

void Gui::closeEvent(QCloseEvent* event)
{
    note_running_job(*this);
    // now and after_stop go on to accept the event; not_now and waiting ignore it and keep the
    // window open.
    switch (flow_->may_close()) {
    case engine::WindowFlow::Closing::now:
        break;
    case engine::WindowFlow::Closing::not_now:
        event->ignore();
        return;
    case engine::WindowFlow::Closing::waiting:
        // Yes was said already and the job is being waited for.
        offer_quit_now(*this);
        event->ignore();
        return;
    case engine::WindowFlow::Closing::after_stop:
        // The job is stopped before the event is accepted, so the window is still there while that
        // happens.
        stop_jobs(*this);
        break;
    }
    event->accept();
}

void Gui::startup_info()
{
    for (const engine::Line& line : engine::startup_hints())
        console->append_line(qt_text(line));
    // The hints above are the program's own markup, but this line holds a path, so it goes in as
    // plain text: a folder named "<b>" is shown as it is.
    const SimulatedCartReadOnly read_only = simulated_cart_read_only();
    if (read_only.only_read)
        console->append_text(qt_text(
            engine::read_only_cart_line(read_only.path, read_only.made_by_simulator, read_only.reason)));
}

// Receives the end of each job, not just failures; the code is passed on unread for the flow to
// judge.
void Gui::print_error(int err)
{
    flow_->job_ended(err);
}

void Gui::status()
{
    flow_->info();
}

void Gui::about()
{
    About dialog(this);
    // exec() has its own event loop, so a running job's lines and progress are still shown behind
    // the box.
    dialog.exec();
}

void Gui::setProgress(int ile, int max)
{
    // The range is set first because QProgressBar ignores a value outside it. The phase text is
    // refreshed last, when the bar already has its new numbers.
    progress_bar->setMinimum(0);
    progress_bar->setMaximum(max);
    progress_bar->setValue(ile);
    phase_bar->refresh();
}

// true means idle. The drag and drop handlers read the Flash button's state to learn whether a job
// runs, so it must not be switched apart from the others.
void Gui::setEnabledButtons(bool state)
{
    flash_button->setEnabled(state);
    info_button->setEnabled(state);
    dump_button->setEnabled(state);
    save_button->setEnabled(state);
    stop_button->setEnabled(!state);
}
