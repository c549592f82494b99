#include "ui/about.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

About::About(QWidget* parent) : QDialog(parent)
{
    main_layout = new QVBoxLayout(this);
    setWindowTitle(tr("About"));

    group_box = new QGroupBox(tr("Marlow Driver Series"), this);
    group_box->setFixedWidth(400);
    group_layout = new QVBoxLayout(group_box);

    name_label = new QLabel(tr("Kestrel"), group_box);
    group_layout->addWidget(name_label);

    // The notice stays the same in every language.
    notice_label = new QLabel(QString::fromLatin1("Copyright (C) 2026 The Kestrel developers"), group_box);
    group_layout->addWidget(notice_label);

    web_label =
        new QLabel(tr("Web site: <a href=\"https://kestrel.invalid\">kestrel.invalid</a>"), group_box);
    web_label->setOpenExternalLinks(true);
    group_layout->addWidget(web_label);

    description_label = new QLabel(tr("This program and device, called set, enables to:\n"
                                      "- make game backups from owned cartridges and play them on PC,\n"
                                      "- test written by yourself games directly on console \n"
                                      "  (rewritable cartridge required).\n"),
                                   group_box);
    // Its lines are longer than the fixed width in some fonts and languages:
    // wrapped, nothing is cut off at the right edge.
    description_label->setWordWrap(true);
    group_layout->addWidget(description_label);

    main_layout->addWidget(group_box);

    close_button = new QPushButton(tr("Close"), this);
    main_layout->addWidget(close_button);

    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}
