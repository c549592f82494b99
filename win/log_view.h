// The read-only log beside the buttons: a RichEdit control, so that its
// coloured text stays readable by screen readers and WM_GETTEXT. One
// append_line, one line of the log as the Qt window shows it: paragraphs,
// the hints' bold yellow button names, and the separator as a rule across
// the log (redrawn to the new width when the log is resized) and an empty
// line.
#pragma once

#include "engine/log_line.h"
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
    // One line of the log: UTF-8 as the engine renders it, and whether it
    // may hold markup (engine::is_markup); append(Line) gives both.
    void append_line(const std::string& line, bool markup);
    void append(const engine::Line& line);
    // The rules follow the log's width; call after a resize.
    void fit_rules();

private:
    int rule_length();
    void insert(const std::wstring& text, bool bold, bool coloured, COLORREF colour);
    LONG text_length() const;

    HWND edit_ = nullptr;
    HFONT measure_font_ = nullptr;
    std::wstring face_ = L"Courier New";
    bool empty_ = true;
    struct Rule {
        LONG start;
        LONG length;
    };
    std::vector<Rule> rules_;
};

}  // namespace win
