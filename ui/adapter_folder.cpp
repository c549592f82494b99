#include "ui/adapter_folder.h"

#include "device/discovery.h"
#include "engine/job_steps.h"
#include "engine/result_line.h"
#include "front/window_texts.h"
#include "host/fixed_volume_host.h"
#include "workers/local_path.h"
#include "workers/qt_line.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

QString text_of(engine::WindowText which)
{
    return qt_text(engine::window_text(which));
}

// The chosen folder's host, for the rest of the process.
std::unique_ptr<host::FixedVolumeHost>& chosen_host()
{
    static std::unique_ptr<host::FixedVolumeHost> host;
    return host;
}

}  // namespace

void offer_adapter_folder(QWidget* parent, const engine::Piece& not_found,
                          const std::function<void(const engine::Line&)>& show,
                          const std::function<void()>& again)
{
    if (!engine::desktop_advice() || chosen_host() || engine::no_adapter_lines(not_found).empty() ||
        device_miss.named)
        return;
    QMessageBox box(QMessageBox::Information, text_of(engine::WindowText::title),
                    text_of(engine::WindowText::no_adapter_question), QMessageBox::NoButton, parent);
    QPushButton* choose =
        box.addButton(text_of(engine::WindowText::choose_adapter_folder), QMessageBox::AcceptRole);
    QPushButton* close = box.addButton(text_of(engine::WindowText::close_answer), QMessageBox::RejectRole);
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    box.exec();
    if (box.clickedButton() != choose)
        return;
    const QString folder =
        QFileDialog::getExistingDirectory(parent, text_of(engine::WindowText::choose_folder_title));
    if (folder.isEmpty())
        return;
    auto chosen = std::make_unique<host::FixedVolumeHost>(host::native(), local_file_path(folder));
    host::Host& before = host::current();
    host::set_current(chosen.get());
    const std::vector<engine::Line> missing = engine::no_adapter_lines(not_found);
    if (!missing.empty()) {
        // Not the adapter: forgotten again, with what it lacks.
        host::set_current(&before);
        for (const engine::Line& line : missing)
            show(line);
        show(engine::separator());
        return;
    }
    chosen_host() = std::move(chosen);
    // Once this question is gone: the job as if clicked again.
    QTimer::singleShot(0, parent, again);
}
