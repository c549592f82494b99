// The read-only log beside the buttons: a RichEdit control, so that its
// coloured text stays readable by screen readers and WM_GETTEXT. One
// append_line, one line of the log as the Qt window shows it: paragraphs,
// the hints' bold yellow button names, and the separator as a rule across
// the log (refitted whenever the log's lines get wider or narrower: a
// resize, the scroll bar coming or going) and an empty line. New lines are
// followed while the last line shows; otherwise the reader's place stays.
#pragma once

#include "text/log_line.h"
#include "win/layout.h"
#include "win/win32_ui.h"

#include <string>
#include <vector>

namespace win {

class LogView {
public:
    // Needs Msftedit.dll loaded. dpi: the window's, for the font.
    bool create(HWND parent, int id, int dpi);
    HWND handle() const { return edit_; }

    // The log's typeface for every line; the rules are measured at dpi.
    void set_face(const wchar_t* face);
    void set_dpi(int dpi);
    // High contrast on or off: the system's colours, or the log's own.
    void colours_changed();
    // One line of the log: UTF-8 as the engine renders it, and whether it
    // may hold markup (engine::is_markup); append(Line) gives both.
    void append_line(const std::string& line, bool markup);
    void append(const engine::Line& line);
    // Scrolled to the last line, so that what follows is seen (a job the
    // user started).
    void show_end();
    // Around a move of the log by its window (DeferWindowPos with the
    // other controls): before_move says whether the last line shows, which
    // after_move keeps so, and the rules follow the new width.
    bool before_move() const { return end_in_view(); }
    void after_move(bool end_was_in_view);

private:
    struct Rule {
        LONG start;
        LONG length;
    };
    // The rule that fits the log's width, from the font at dpi (before
    // the log holds a rule), and as the control lays out rule.
    int guessed_rule_length();
    int fitting_rule_length(const Rule& rule);
    void fit_rules();
    void insert(const std::wstring& text, bool bold, bool coloured, COLORREF colour);
    LONG text_length() const;
    bool end_in_view() const;

    HWND edit_ = nullptr;
    HFONT measure_font_ = nullptr;
    std::wstring face_ = L"Courier New";
    bool empty_ = true;
    bool system_colours_ = false;  // high contrast: the system's colours
    std::vector<Rule> rules_;
};

}  // namespace win
