#include "win/log_view.h"

#include "front/log_colours.h"
#include "front/log_markup.h"
#include "host/win32/text.h"
#include "text/catalogue_refusal.h"
#include "win/catalogue.h"

namespace win {

namespace {

const COLORREF rule_colour = RGB(214, 222, 233);
const wchar_t rule_char = L'\x2500';  // BOX DRAWINGS LIGHT HORIZONTAL
constexpr int log_points = 9;

COLORREF colour_of(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Windows' high-contrast mode: the user's own colours, not the log's.
bool high_contrast()
{
    HIGHCONTRASTW hc = {};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

// The log is read-only: Tab, Enter and Esc are the window's (moving
// between the controls, pressing the focused button), not text to insert.
LRESULT CALLBACK keys_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(edit, message, wparam, lparam) & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        const MSG* key = reinterpret_cast<const MSG*>(lparam);
        if (key && key->message == WM_KEYDOWN &&
            (key->wParam == VK_TAB || key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
            code &= ~DLGC_WANTMESSAGE;
        return code;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(edit, keys_proc, 0);
    return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

bool LogView::create(HWND parent, int id, int dpi)
{
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                                ES_AUTOVSCROLL | ES_NOHIDESEL,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!edit_)
        return false;
    SetWindowSubclass(edit_, keys_proc, 0, 0);
    // The default limit (32767 characters) would end a long session's log.
    SendMessageW(edit_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    colours_changed();
    set_face(face_.c_str());
    set_dpi(dpi);
    return true;
}

void LogView::colours_changed()
{
    system_colours_ = high_contrast();
    // wParam 1: the system's window colour.
    SendMessageW(edit_, EM_SETBKGNDCOLOR, system_colours_ ? 1 : 0, colour_of(engine::log_background));
    InvalidateRect(edit_, nullptr, TRUE);
}

void LogView::set_face(const wchar_t* face)
{
    face_ = face;
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
    cf.yHeight = log_points * 20;
    cf.bCharSet = DEFAULT_CHARSET;
    lstrcpynW(cf.szFaceName, face, LF_FACESIZE);
    SendMessageW(edit_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    cf.dwMask |= CFM_COLOR | CFM_BOLD;
    cf.dwEffects = CFE_AUTOCOLOR;
    SendMessageW(edit_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

void LogView::set_dpi(int dpi)
{
    if (measure_font_)
        DeleteObject(measure_font_);
    measure_font_ =
        CreateFontW(-MulDiv(log_points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, face_.c_str());
}

LONG LogView::text_length() const
{
    GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<LONG>(SendMessageW(edit_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

int LogView::guessed_rule_length()
{
    RECT area;
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, measure_font_);
    SIZE one = {};
    GetTextExtentPoint32W(dc, &rule_char, 1, &one);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    // A character's room less, so that the rule never wraps.
    const int n = one.cx > 0 ? (area.right - area.left) / one.cx - 1 : 0;
    return n > 1 ? n : 1;
}

int LogView::fitting_rule_length(const Rule& rule)
{
    // Measured on the rule as the control lays it out: its font at the
    // control's own scale, the line as wide as the scroll bar leaves it.
    // Only the rule's first line counts, should it wrap.
    const LONG line = static_cast<LONG>(SendMessageW(edit_, EM_EXLINEFROMCHAR, 0, rule.start));
    const LONG next = static_cast<LONG>(SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0));
    const LONG end = next > rule.start && next < rule.start + rule.length ? next : rule.start + rule.length;
    const LONG last = end - 1;
    if (last <= rule.start)
        return guessed_rule_length();
    POINTL first = {}, at_last = {};
    SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), rule.start);
    SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at_last), last);
    const double advance = static_cast<double>(at_last.x - first.x) / (last - rule.start);
    if (advance <= 0)
        return guessed_rule_length();
    RECT area;
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    // A character's room less, so that the rule never wraps.
    const int n = static_cast<int>((area.right - first.x) / advance) - 1;
    return n > 1 ? n : 1;
}

void LogView::insert(const std::wstring& text, bool bold, bool coloured, COLORREF colour)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_BACKCOLOR;
    cf.dwEffects = bold ? CFE_BOLD : 0;
    if (system_colours_) {
        // The system's text colour on the system's background, marks and all.
        cf.dwEffects |= CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    } else if (!coloured) {
        // A colour of its own: the system's text colour may be light.
        cf.crTextColor = colour_of(engine::log_text_colour);
        cf.dwEffects |= CFE_AUTOBACKCOLOR;
    } else {
        cf.crTextColor = colour;
        const uint32_t rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        // The rules are no text to read: they keep their light colour.
        const bool rule = !text.empty() && text[0] == rule_char;
        if (const std::optional<uint32_t> behind = rule ? std::nullopt : engine::log_backdrop(rgb))
            cf.crBackColor = colour_of(*behind);
        else
            cf.dwEffects |= CFE_AUTOBACKCOLOR;
    }
    SendMessageW(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

bool LogView::end_in_view() const
{
    // The last character's line at least in part: a scroll bar's range
    // need not have caught up with the control's size yet.
    const LONG length = text_length();
    if (length == 0)
        return true;
    POINTL end = {};
    SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), length - 1);
    RECT area;
    GetClientRect(edit_, &area);
    return end.y < area.bottom;
}

void LogView::show_end()
{
    SendMessageW(edit_, WM_VSCROLL, SB_BOTTOM, 0);
}

void LogView::append(const engine::Line& line)
{
    append_line(utf8(line), engine::is_markup(line));
    // Once per process, after a text of the catalogue was not used.
    if (engine::catalogue_notice_due())
        append_line(utf8(engine::catalogue_notice()), false);
}

void LogView::append_line(const std::string& line, bool markup)
{
    // The reader's place and selection stay; the view follows the new
    // lines only when it was at the bottom.
    const bool at_bottom = end_in_view();
    POINT place;
    SendMessageW(edit_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    CHARRANGE selection;
    SendMessageW(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);

    LONG end = text_length();
    CHARRANGE at_end = {end, end};
    SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at_end));
    for (const engine::LogParagraph& p : engine::log_paragraphs(line, markup)) {
        if (!empty_)
            insert(L"\r", false, false, 0);
        empty_ = false;
        if (p.rule) {
            // As long as the others; fit_rules below measures them all.
            const Rule rule{text_length(), rules_.empty() ? guessed_rule_length() : rules_.back().length};
            insert(std::wstring(static_cast<size_t>(rule.length), rule_char), false, true, rule_colour);
            rules_.push_back(rule);
            continue;
        }
        for (const engine::LogRun& run : p.runs)
            insert(host::wide_text(run.text), run.bold, run.coloured, colour_of(run.colour));
    }

    SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    // The new lines may have brought the scroll bar, which narrows the lines.
    fit_rules();
    if (at_bottom)
        SendMessageW(edit_, WM_VSCROLL, SB_BOTTOM, 0);
    else
        SendMessageW(edit_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    RedrawWindow(edit_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

void LogView::after_move(bool end_was_in_view)
{
    // Measured before the move: a shorter log would hide the last line.
    fit_rules();
    if (end_was_in_view)
        SendMessageW(edit_, WM_VSCROLL, SB_BOTTOM, 0);
}

void LogView::fit_rules()
{
    if (rules_.empty())
        return;
    // All rules are as long as the last.
    const LONG length = fitting_rule_length(rules_.back());
    if (length == rules_.back().length)
        return;
    CHARRANGE selection;
    SendMessageW(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    POINT place;
    SendMessageW(edit_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
    // From the last, so that the places of the earlier ones hold.
    for (auto r = rules_.rbegin(); r != rules_.rend(); ++r) {
        CHARRANGE old = {r->start, r->start + r->length};
        SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&old));
        insert(std::wstring(static_cast<size_t>(length), rule_char), false, true, rule_colour);
    }
    LONG shift = 0;
    for (Rule& r : rules_) {
        r.start += shift;
        shift += length - r.length;
        r.length = length;
    }
    SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    SendMessageW(edit_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&place));
    RedrawWindow(edit_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace win
