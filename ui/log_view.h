// The read-only log beside the buttons: one append_line call, one paragraph.
#pragma once

#include <QTextEdit>

class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent);
    ~Console() override;

    // A line of the program's own, markup allowed (the hints, the separator).
    void append_line(QString line);
    // A line of a job or the report, as plain text whatever it holds: a
    // file name or a cartridge title with "<b>" or "<br>" in it is shown as
    // it is, never taken for markup. Each line break starts a paragraph. The
    // view follows, as with append_line, unless the user scrolled up.
    void append_text(const QString& text);
    // The view at the log's end, where a job the user just started writes,
    // also when the user had scrolled up to read an older report.
    void show_end();

private:
    // Once per process, after a text of the catalogue was not used: a line
    // that says so (text/catalogue_refusal.h).
    void say_catalogue_notice();
};
