// The read-only log beside the buttons: one append_line call, one paragraph.
#pragma once

#include <QTextEdit>

class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent);
    ~Console() override;

    void append_line(QString line);
};
