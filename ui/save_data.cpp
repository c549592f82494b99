#include "ui/save_data.h"

#include "front/save_window.h"
#include "front/window_flow.h"
#include "ui/main_window.h"
#include "workers/qt_line.h"

#include <QMenu>
#include <QPushButton>

namespace {

QString text_of(engine::SaveText which)
{
    return qt_text(engine::save_text(which));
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
    gui.flow().backup_save();
}

void restore_save(Gui& gui)
{
    gui.flow().restore_save();
}
