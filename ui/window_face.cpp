#include "ui/window_face.h"

#include "engine/result_line.h"
#include "front/save_window.h"
#include "front/window_flow.h"
#include "front/window_texts.h"
#include "ui/dialog_folders.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/progress_view.h"
#include "ui/sector_map_view.h"
#include "ui/stop_jobs.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/info_report.h"
#include "workers/local_path.h"
#include "workers/qt_line.h"
#include "workers/save_thread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

QString text_of(engine::WindowText which)
{
    return qt_text(engine::window_text(which));
}

QString text_of(engine::SaveText which)
{
    return qt_text(engine::save_text(which));
}

QString shown(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string taken(const QString& chosen)
{
    return chosen.isEmpty() ? std::string() : local_file_path(chosen);
}

QMessageBox::Icon icon_of(engine::Tone tone)
{
    switch (tone) {
    case engine::Tone::question:
        break;
    case engine::Tone::information:
        return QMessageBox::Information;
    case engine::Tone::warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::Question;
}

void rest_bar(Gui& gui)
{
    gui.progress_bar->setMinimum(0);
    gui.progress_bar->setMaximum(1);
    gui.progress_bar->setValue(0);
}

}  // namespace

void QtFace::append(const engine::Line& line)
{
    gui_.info(qt_text(line));
}

void QtFace::show_end()
{
    gui_.console->show_end();
}

bool QtFace::ask(const engine::Question& question)
{
    QMessageBox box(icon_of(question.tone), qt_text(question.title), qt_text(question.text),
                    QMessageBox::NoButton, &gui_);
    QAbstractButton* first = nullptr;
    if (question.first.empty()) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        first = box.button(QMessageBox::Yes);
        box.setDefaultButton(QMessageBox::No);
    } else {
        first = box.addButton(qt_text(question.first), QMessageBox::AcceptRole);
        QPushButton* second = box.addButton(qt_text(question.second), QMessageBox::RejectRole);
        box.setDefaultButton(second);
        box.setEscapeButton(second);
    }
    box.exec();
    return box.clickedButton() == first;
}

std::string QtFace::choose(engine::Dialog dialog, const std::string& offered)
{
    const char* name = engine::dialog_folder_name(dialog);
    const QString start = QDir(dialog_folder(name)).filePath(shown(offered));
    switch (dialog) {
    case engine::Dialog::flash:
        // The shared "All files (*.*)" is the Win32 dialog's: here "*.*"
        // would leave out the names without a dot.
        return taken(QFileDialog::getOpenFileName(
            &gui_, text_of(engine::WindowText::flash_dialog_title), dialog_folder(name),
            text_of(engine::WindowText::rom_files_filter) + QLatin1String(";;") +
                QCoreApplication::translate("Gui", "All files (*)")));
    case engine::Dialog::dump:
        return taken(QFileDialog::getSaveFileName(&gui_, text_of(engine::WindowText::dump_dialog_title),
                                                  start, text_of(engine::WindowText::rom_files_filter)));
    case engine::Dialog::backup_save:
        return taken(QFileDialog::getSaveFileName(&gui_, text_of(engine::SaveText::backup_title), start,
                                                  text_of(engine::SaveText::filter)));
    case engine::Dialog::restore_save:
        return taken(QFileDialog::getOpenFileName(&gui_, text_of(engine::SaveText::restore_title),
                                                  dialog_folder(name), text_of(engine::SaveText::filter)));
    case engine::Dialog::adapter_folder:
        break;
    }
    return taken(QFileDialog::getExistingDirectory(&gui_, text_of(engine::WindowText::choose_folder_title)));
}

void QtFace::remember_folder(engine::Dialog dialog, const std::string& chosen_file)
{
    remember_dialog_folder(engine::dialog_folder_name(dialog), shown(chosen_file));
}

void QtFace::set_busy(bool busy, bool stoppable)
{
    if (busy)
        focus_before_busy_ = QApplication::focusWidget();
    gui_.setEnabledButtons(!busy);
    if (busy && !stoppable)
        gui_.stop_button->setEnabled(false);
    if (!busy && focus_before_busy_ && focus_before_busy_->isEnabled())
        focus_before_busy_->setFocus();
    if (!busy)
        focus_before_busy_ = nullptr;
}

void QtFace::bar_ended(bool ok)
{
    rest_bar(gui_);
    gui_.phase_bar->ended(ok);
}

void QtFace::bar_idle()
{
    rest_bar(gui_);
    gui_.phase_bar->idle();
}

bool QtFace::start(const engine::JobOrder& order)
{
    // The last job's map stays until now.
    gui_.sector_map->clear();
    const QString file = shown(order.path);
    switch (order.kind) {
    case engine::JobKind::info:
        // In place: its lines arrive as it runs, its end before start returns.
        gui_.flow().job_ended(info_report([this](const QString& line) { gui_.info(line); }) ? 1 : 0);
        return true;
    case engine::JobKind::dump:
        gui_.dump_thread->file_name = file;
        gui_.dump_thread->start(QThread::NormalPriority);
        return true;
    case engine::JobKind::flash:
        gui_.flash_thread->file_name = file;
        gui_.flash_thread->start(QThread::NormalPriority);
        return true;
    case engine::JobKind::save_backup:
    case engine::JobKind::save_restore:
        gui_.save_thread->file_name = file;
        gui_.save_thread->restore = order.kind == engine::JobKind::save_restore;
        gui_.save_thread->force = order.force;
        gui_.save_thread->start(QThread::NormalPriority);
        return true;
    }
    return false;
}

bool QtFace::running() const
{
    return job_running(gui_);
}

void QtFace::request_stop()
{
    ::request_stop(gui_);
}

void QtFace::later(std::function<void()> what)
{
    QTimer::singleShot(0, &gui_, std::move(what));
}
