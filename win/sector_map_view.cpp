#include "win/sector_map_view.h"

#include "front/sector_map_look.h"
#include "win/catalogue.h"

#include <algorithm>
#include <string>

namespace win {

namespace {

const wchar_t class_name[] = L"KestrelSectorMap";
const COLORREF frame_colour = RGB(0x60, 0x60, 0x60);  // dark enough for a blank sector's white

COLORREF colour(const engine::Rgb& c)
{
    return RGB(c.r, c.g, c.b);
}

std::wstring chip_label(int chip)
{
    return text(KESTREL_TR("SectorMap", "Chip %1").arg(engine::number(chip)));
}

std::wstring legend_text(int entry)
{
    return text(engine::Line(engine::state_name(engine::state_looks[entry].state)));
}

int text_width(HDC dc, const std::wstring& s)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
}

// The font the cells' characters are drawn in (see smallest_symbol_pixels),
// made from base; nullptr when none is large enough to read. The caller
// deletes it.
HFONT symbol_font(HDC dc, HFONT base, const engine::StripMeasures& m)
{
    LOGFONTW face = {};
    GetObjectW(base ? base : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    const int room = engine::cell_box(m, 0, 0).w - 2;
    for (int size = m.row_height - 4; size >= engine::smallest_symbol_pixels; --size) {
        face.lfHeight = -size;
        face.lfWidth = 0;
        HFONT font = CreateFontIndirectW(&face);
        HGDIOBJ old = SelectObject(dc, font);
        int widest = 0;
        for (const engine::StateLook& look : engine::state_looks) {
            const wchar_t symbol[2] = {static_cast<wchar_t>(look.symbol), 0};
            widest = std::max(widest, text_width(dc, symbol));
        }
        SelectObject(dc, old);
        if (widest <= room)
            return font;
        DeleteObject(font);
    }
    return nullptr;
}

// A DC for measuring with the view's font, released when done.
class MeasureDc {
public:
    MeasureDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window))
    {
        old_ = SelectObject(dc_, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~MeasureDc()
    {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

bool register_class()
{
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window in create
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // all of it is painted, from the bitmap
    wc.lpszClassName = class_name;
    registered = RegisterClassExW(&wc) != 0;
    return registered;
}

}  // namespace

bool SectorMapView::create(HWND parent, int id)
{
    if (!register_class())
        return false;
    view_ = CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                            nullptr);
    if (!view_)
        return false;
    SetWindowLongPtrW(view_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(view_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));

    // A tool per cell, its text asked for when shown.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, view_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (tips_) {
        for (int chip = 0; chip < engine::sector_map_chips; ++chip)
            for (int cell = 0; cell < engine::sector_map_cells_per_chip; ++cell) {
                TOOLINFOW tool = {};
                tool.cbSize = sizeof tool;
                tool.uFlags = TTF_SUBCLASS;
                tool.hwnd = view_;
                tool.uId = static_cast<UINT_PTR>(chip * engine::sector_map_cells_per_chip + cell);
                tool.lpszText = LPSTR_TEXTCALLBACKW;
                SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            }
    }
    changed();
    return true;
}

void SectorMapView::set_font(HFONT font)
{
    font_ = font;
    InvalidateRect(view_, nullptr, FALSE);
}

void SectorMapView::clear()
{
    model_.clear();
    changed();
}

void SectorMapView::apply(int chip, uint32_t start, uint32_t size, engine::SectorEvent event)
{
    if (model_.apply(chip, start, size, event))
        changed();
}

void SectorMapView::changed()
{
    SetWindowTextW(view_, text(engine::map_text(model_)).c_str());
    InvalidateRect(view_, nullptr, FALSE);
}

engine::StripMeasures SectorMapView::measures(HDC dc, int width) const
{
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    const int label = std::max(text_width(dc, chip_label(0)), text_width(dc, chip_label(1)));
    const int line = static_cast<int>(tm.tmHeight);
    return {width, label, line + 4, std::max(2, line / 5)};
}

std::vector<engine::LegendEntry> SectorMapView::legend(HDC dc, const engine::StripMeasures& m) const
{
    return engine::legend_layout(m, [dc](int entry) { return text_width(dc, legend_text(entry)); });
}

int SectorMapView::height_for(int width) const
{
    const MeasureDc measure(view_, font_);
    const engine::StripMeasures m = measures(measure.dc(), width);
    return engine::map_height(m, legend(measure.dc(), m));
}

void SectorMapView::move(int x, int y, int width, int height)
{
    MoveWindow(view_, x, y, width, height, TRUE);
    place_tips();
}

void SectorMapView::place_tips()
{
    if (!tips_)
        return;
    RECT area;
    GetClientRect(view_, &area);
    const MeasureDc measure(view_, font_);
    const engine::StripMeasures m = measures(measure.dc(), area.right);
    for (int chip = 0; chip < engine::sector_map_chips; ++chip)
        for (int cell = 0; cell < engine::sector_map_cells_per_chip; ++cell) {
            const engine::Box b = engine::cell_box(m, chip, cell);
            TOOLINFOW tool = {};
            tool.cbSize = sizeof tool;
            tool.hwnd = view_;
            tool.uId = static_cast<UINT_PTR>(chip * engine::sector_map_cells_per_chip + cell);
            tool.rect = {b.x, b.y, b.x + b.w, b.y + b.h};
            SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
}

void SectorMapView::draw(HDC dc, const RECT& area)
{
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &area, face);
    HGDIOBJ old_font = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const engine::StripMeasures m = measures(dc, area.right);
    HPEN frame = CreatePen(PS_SOLID, 1, frame_colour);
    HGDIOBJ old_pen = SelectObject(dc, frame);
    const COLORREF text_colour = GetSysColor(COLOR_WINDOWTEXT);
    HFONT symbols = symbol_font(dc, font_, m);

    const auto draw_box = [&](const engine::Box& b, const engine::StateLook& look) {
        HBRUSH fill = CreateSolidBrush(colour(look.fill));
        HGDIOBJ old_brush = SelectObject(dc, fill);
        Rectangle(dc, b.x, b.y, b.x + b.w, b.y + b.h);
        SelectObject(dc, old_brush);
        DeleteObject(fill);
        if (symbols) {
            const wchar_t symbol[2] = {static_cast<wchar_t>(look.symbol), 0};
            RECT r = {b.x, b.y, b.x + b.w, b.y + b.h};
            HGDIOBJ text_font = SelectObject(dc, symbols);
            SetTextColor(dc, colour(look.ink));
            DrawTextW(dc, symbol, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, text_font);
        }
    };
    const auto draw_text = [&](const engine::Box& b, const std::wstring& s) {
        RECT r = {b.x, b.y, b.x + b.w, b.y + b.h};
        SetTextColor(dc, text_colour);
        DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    };

    for (int chip = 0; chip < engine::sector_map_chips; ++chip) {
        draw_text(engine::label_box(m, chip), chip_label(chip));
        const std::vector<engine::SectorCell>& cells = model_.cells(chip);
        for (int i = 0; i < engine::sector_map_cells_per_chip; ++i)
            draw_box(engine::cell_box(m, chip, i), engine::look_of(cells[static_cast<size_t>(i)].state));
    }
    const std::vector<engine::LegendEntry> entries = legend(dc, m);
    for (size_t i = 0; i < entries.size(); ++i) {
        draw_box(entries[i].swatch, engine::state_looks[i]);
        draw_text(entries[i].text, legend_text(static_cast<int>(i)));
    }
    SelectObject(dc, old_pen);
    DeleteObject(frame);
    if (symbols)
        DeleteObject(symbols);
    SelectObject(dc, old_font);
}

void SectorMapView::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(view_, &ps);
    RECT area;
    GetClientRect(view_, &area);
    if (area.right > 0 && area.bottom > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
        HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
        draw(memory, area);
        BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(view_, &ps);
}

LRESULT CALLBACK SectorMapView::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* self = reinterpret_cast<SectorMapView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the bitmap covers all of it
    case WM_PAINT:
        self->paint();
        return 0;
    case WM_SIZE:
        self->place_tips();
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_NOTIFY: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
        if (info->hdr.hwndFrom != self->tips_ || info->hdr.code != TTN_GETDISPINFOW)
            break;
        const int id = static_cast<int>(info->hdr.idFrom);
        const int chip = id / engine::sector_map_cells_per_chip;
        const int cell = id % engine::sector_map_cells_per_chip;
        if (chip >= engine::sector_map_chips)
            break;
        self->tip_ = text(engine::cell_tip(chip, self->model_.cells(chip)[static_cast<size_t>(cell)]));
        info->lpszText = const_cast<wchar_t*>(self->tip_.c_str());
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win
