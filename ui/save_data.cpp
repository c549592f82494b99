#include "ui/save_data.h"

#include "engine/job_steps.h"
#include "front/save_window.h"
#include "front/window_questions.h"
#include "ui/dialog_folders.h"
#include "ui/main_window.h"
#include "workers/qt_line.h"
#include "workers/save_thread.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString text_of(engine::SaveText which)
{
    return qt_text(engine::save_text(which));
}

QString from_utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// As the other jobs' buttons do: with no adapter, the job's lines and its
// failure, and no dialog.
bool adapter_attached(Gui& gui, const engine::Piece& not_found)
{
    const std::vector<engine::Line> missing = engine::no_adapter_lines(not_found);
    if (missing.empty())
        return true;
    for (const engine::Line& line : missing)
        gui.info(qt_text(line));
    gui.print_error(0);
    return false;
}

void start(Gui& gui, const QString& file, bool restore, bool force)
{
    gui.save_thread->file_name = file;
    gui.save_thread->restore = restore;
    gui.save_thread->force = force;
    gui.setEnabledButtons(false);
    gui.save_thread->start(QThread::NormalPriority);
}

}  // namespace

QPushButton* make_save_data_button(Gui& gui)
{
    auto* button = new QPushButton(text_of(engine::SaveText::button), &gui);
    button->setObjectName(QStringLiteral("save_data_button"));
    auto* menu = new QMenu(button);
    QAction* backup = menu->addAction(text_of(engine::SaveText::backup_item));
    backup->setObjectName(QStringLiteral("backup_save"));
    QAction* restore = menu->addAction(text_of(engine::SaveText::restore_item));
    restore->setObjectName(QStringLiteral("restore_save"));
    button->setMenu(menu);
    QObject::connect(backup, &QAction::triggered, &gui, [&gui] { back_up_save(gui); });
    QObject::connect(restore, &QAction::triggered, &gui, [&gui] { restore_save(gui); });
    return button;
}

void back_up_save(Gui& gui)
{
    if (!adapter_attached(gui, KESTREL_TR("DumpThread", "Can not open device.")))
        return;
    const RomName suggestion = engine::inserted_cart_save_name();
    const QString start_at = QDir(dialog_folder("backup_save")).filePath(from_utf8(suggestion.file_name()));
    const QString chosen = QFileDialog::getSaveFileName(&gui, text_of(engine::SaveText::backup_title),
                                                        start_at, text_of(engine::SaveText::filter));
    if (chosen.isEmpty())
        return;
    remember_dialog_folder("backup_save", chosen);
    // A name typed without an extension gets ".ngf"; a file of that longer
    // name is asked about here, as Dump does.
    const engine::DumpTarget target = engine::dump_target(chosen.toStdString(), suggestion);
    const QString name = from_utf8(target.path);
    if (target.ask_replace &&
        QMessageBox::question(&gui, text_of(engine::SaveText::backup_title),
                              qt_text(engine::replace_question(QDir::toNativeSeparators(name).toStdString())),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    start(gui, name, false, false);
}

void restore_save(Gui& gui)
{
    if (!adapter_attached(gui, KESTREL_TR("FlashThread", "Can not open device.")))
        return;
    const QString name =
        QFileDialog::getOpenFileName(&gui, text_of(engine::SaveText::restore_title),
                                     dialog_folder("restore_save"), text_of(engine::SaveText::filter));
    if (name.isEmpty())
        return;
    remember_dialog_folder("restore_save", name);
    std::string game;
    bool force = false;
    if (engine::restore_needs_force(name.toStdString(), &game)) {
        const engine::Line question =
            engine::restore_force_question(QDir::toNativeSeparators(name).toStdString(), game);
        if (QMessageBox::question(&gui, text_of(engine::SaveText::restore_title), qt_text(question),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        force = true;
    }
    start(gui, name, true, force);
}
