/*
 * Puts a yes-or-no question in a modal box and turns the answer into a bool.
 */
#include "ui/flash_confirm.h"

#include "front/window_questions.h"
#include "front/window_texts.h"
#include "workers/local_path.h"
#include "workers/qt_line.h"

#include <QDir>
#include <QMessageBox>

namespace {

bool ask(QWidget* parent, const engine::Line& question)
{
    // No is the default button, and any result but Yes, Escape included, gives false.
    return QMessageBox::question(parent, qt_text(engine::window_text(engine::WindowText::flash_button)),
                                 qt_text(question), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

bool confirm_flash_without_header(QWidget* parent, const QString& file)
{
    // The || short-circuits: a file that does not lack the header passes without a box.
    return !engine::lacks_cart_header(local_file_path(file)) || ask(parent, engine::header_question());
}

bool confirm_dropped_flash(QWidget* parent, const QString& file)
{
    return ask(parent, engine::dropped_flash_question(QDir::toNativeSeparators(file).toStdString()));
}
