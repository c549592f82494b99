#include "win/about_dialog.h"

#include "host/win32/text.h"
#include "win/catalogue.h"
#include "win/layout.h"
#include "win/resource_ids.h"

#include <algorithm>
#include <string>

namespace win {

namespace {

using engine::WindowText;

// The same in every language.
std::wstring notice()
{
    return host::wide_text(engine::about_notice);
}

// Lives on the stack of show_about, which outlasts the modal dialog, so the pointer passed to the
// dialog procedure stays valid. The font remains the caller's to delete.
struct AboutSetup {
    HFONT font;
    int dpi;
};

// Only the maker's site: a catalogue's anchor must not start a program.
void open_link(const wchar_t* address)
{
    if (wcsncmp(address, L"https://", 8) == 0)
        ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Height in pixels of the text when wrapped at width. DT_CALCRECT draws nothing and only extends
// the rectangle's bottom.
int text_height(HWND control, HFONT font, const std::wstring& text, int width)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, width, 0};
    // An empty text is measured as one blank, so its label keeps a line's height.
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // The old font goes back before the DC is released, as GDI expects of a borrowed DC.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r.bottom - r.top;
}

// Text of a link label without its markup, for measuring.
std::wstring without_tags(const std::wstring& text)
{
    // "See <a>here</a>." becomes "See here."; with the tags left in, the label could be measured
    // as having too many lines. A '<' that is never closed drops the rest of the text.
    std::wstring out;
    bool in_tag = false;
    for (wchar_t c : text) {
        if (c == L'<')
            in_tag = true;
        else if (c == L'>')
            in_tag = false;
        else if (!in_tag)
            out += c;
    }
    return out;
}

// Works downwards: y is the top of the next label, and the group box, the button and the dialog
// follow from where the labels end.
void lay_out(HWND dialog, const AboutSetup& setup)
{
    auto s = [&](int v) { return scaled(v, setup.dpi); };
    const int margin = s(11), inner = s(9), gap = s(6), group_width = s(400);
    const int label_width = group_width - 2 * inner;
    int y = margin + s(18);  // below the group box's title
    // The order here is the order on screen. The web label is measured without its tags but shown
    // with them.
    const struct {
        int id;
        std::wstring measured;
    } labels[] = {
        {IDC_ABOUT_NAME, text(WindowText::about_name)},
        {IDC_ABOUT_NOTICE, notice()},
        {IDC_ABOUT_WEB, without_tags(text(WindowText::about_web))},
        {IDC_ABOUT_DESCRIPTION, text(WindowText::about_description)},
    };
    for (const auto& l : labels) {
        HWND control = GetDlgItem(dialog, l.id);
        const int h = text_height(control, setup.font, l.measured, label_width);
        MoveWindow(control, margin + inner, y, label_width, h, FALSE);
        y += h + gap;
    }
    // The loop adds a gap after the last label too; it is taken off again and the inner padding
    // put in its place.
    const int group_bottom = y - gap + inner;
    MoveWindow(GetDlgItem(dialog, IDC_ABOUT_GROUP), margin, margin, group_width, group_bottom - margin,
               FALSE);
    const int button_height = s(24);
    MoveWindow(GetDlgItem(dialog, IDCANCEL), margin, group_bottom + gap, group_width, button_height, FALSE);

    // The client area first, at 96 dpi 11 + 400 + 11 = 422 wide. AdjustWindowRectEx then moves the
    // edges outwards, so left and top may turn negative and the size has to be taken as a
    // difference.
    RECT frame = {0, 0, margin + group_width + margin, group_bottom + gap + button_height + margin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    // Centred on the window that opened it.
    RECT owner = {};
    GetWindowRect(GetParent(dialog), &owner);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Half of the spare room goes on each side: an owner at 100 that is 1000 wide puts a dialog of
    // 440 at 100 + 280 = 380.
    SetWindowPos(dialog, nullptr, owner.left + (owner.right - owner.left - w) / 2,
                 owner.top + (owner.bottom - owner.top - h) / 2, w, h, SWP_NOZORDER);
}

INT_PTR CALLBACK about_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* setup = reinterpret_cast<const AboutSetup*>(lparam);
        SetWindowTextW(dialog, text(WindowText::about_title).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_GROUP, text(WindowText::about_group).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_NAME, text(WindowText::about_name).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_NOTICE, notice().c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_WEB, text(WindowText::about_web).c_str());
        SetDlgItemTextW(dialog, IDC_ABOUT_DESCRIPTION, text(WindowText::about_description).c_str());
        SetDlgItemTextW(dialog, IDCANCEL, text(WindowText::about_close).c_str());
        for (int id : {IDC_ABOUT_GROUP, IDC_ABOUT_NAME, IDC_ABOUT_NOTICE, IDC_ABOUT_WEB,
                       IDC_ABOUT_DESCRIPTION, static_cast<int>(IDCANCEL)})
            SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(setup->font), FALSE);
        lay_out(dialog, *setup);
        // Close is the default button and has the focus: Enter closes the
        // box, as Esc does, and never follows the link before it.
        HWND close = GetDlgItem(dialog, IDCANCEL);
        SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
        SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SetFocus(close);
        return FALSE;
    }
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const NMHDR*>(lparam);
        if (note->idFrom == IDC_ABOUT_WEB && (note->code == NM_CLICK || note->code == NM_RETURN)) {
            open_link(reinterpret_cast<const NMLINK*>(lparam)->item.szUrl);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void show_about(HWND owner, HFONT font, int dpi)
{
    // A copy of the window's font, for the box alone: a link control may
    // delete the font it was given when it goes (wine's does).
    LOGFONTW face = {};
    HFONT own = GetObjectW(font, sizeof face, &face) ? CreateFontIndirectW(&face) : nullptr;
    AboutSetup setup{own ? own : font, dpi};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), owner, about_proc,
                    reinterpret_cast<LPARAM>(&setup));
    if (own)
        DeleteObject(own);
}

}  // namespace win
