#include "ui/about_dialog.h"

#include "front/window_texts.h"
#include "workers/qt_line.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text_of(engine::WindowText which)
{
    return qt_text(engine::window_text(which));
}

}  // namespace

About::About(QWidget* parent) : QDialog(parent)
{
    main_layout = new QVBoxLayout(this);
    setWindowTitle(text_of(engine::WindowText::about_title));

    group_box = new QGroupBox(text_of(engine::WindowText::about_group), this);
    group_box->setFixedWidth(400);
    group_layout = new QVBoxLayout(group_box);

    name_label = new QLabel(text_of(engine::WindowText::about_name), group_box);
    group_layout->addWidget(name_label);

    // The notice stays the same in every language.
    notice_label = new QLabel(QString::fromLatin1(engine::about_notice), group_box);
    group_layout->addWidget(notice_label);

    web_label = new QLabel(text_of(engine::WindowText::about_web), group_box);
    web_label->setOpenExternalLinks(true);
    group_layout->addWidget(web_label);

    description_label = new QLabel(text_of(engine::WindowText::about_description), group_box);
    // Its lines are longer than the fixed width in some fonts and languages:
    // wrapped, nothing is cut off at the right edge.
    description_label->setWordWrap(true);
    group_layout->addWidget(description_label);

    main_layout->addWidget(group_box);

    close_button = new QPushButton(text_of(engine::WindowText::about_close), this);
    main_layout->addWidget(close_button);

    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}
