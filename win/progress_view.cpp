#include "win/progress_view.h"

#include "engine/stopwatch.h"
#include "win/catalogue.h"
#include "win/messages.h"

#include <algorithm>

namespace win {

namespace {

// The Qt window's style sheet: "color: blue", "selection-background-color:
// green". The text is blue over the empty groove (8.6:1 on white) and white
// over the green fill (5.1:1), each part drawn clipped to its own side.
const COLORREF groove_colour = RGB(255, 255, 255);
const COLORREF groove_text_colour = RGB(0, 0, 255);
const COLORREF fill_colour = RGB(0, 128, 0);
const COLORREF fill_text_colour = RGB(255, 255, 255);
const COLORREF frame_colour = RGB(160, 160, 160);
const UINT_PTR tick_timer = 0x4B42;  // apart from the control's own timers

// Windows' high-contrast mode: the user's own colours, not ours.
bool high_contrast()
{
    HIGHCONTRASTW hc = {};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

bool ProgressView::create(HWND parent, int id)
{
    window_ = parent;
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
    if (!bar_)
        return false;
    SetWindowSubclass(bar_, subclass_proc, 0, reinterpret_cast<DWORD_PTR>(this));
    idle();
    return true;
}

ProgressView::~ProgressView()
{
    if (taskbar_)
        taskbar_->Release();
}

void ProgressView::taskbar_ready(HWND window)
{
    if (!taskbar_ && SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_ITaskbarList3, reinterpret_cast<void**>(&taskbar_)))) {
        if (FAILED(taskbar_->HrInit())) {
            taskbar_->Release();
            taskbar_ = nullptr;
        }
    }
    window_ = window;
    show_taskbar();
}

void ProgressView::set(int ile, int max)
{
    shows_end_ = false;
    minimum_ = 0;
    maximum_ = max;
    if (value_ < minimum_ || value_ > maximum_)
        value_ = minimum_ - 1;  // a range that leaves the value out resets the bar
    if (ile >= minimum_ && ile <= maximum_)
        value_ = ile;
    phase_.bar_set();
    refresh_later();
}

void ProgressView::phase_started(engine::Phase phase, engine::Unit unit, long long total)
{
    shows_end_ = false;
    phase_.started(phase, unit, total, engine::steady_seconds());
    follow_tick();
    refresh_later();
}

void ProgressView::phase_progress(long long done)
{
    phase_.advanced(done, engine::steady_seconds());
    refresh_later();
}

void ProgressView::phase_finished()
{
    phase_.finished(engine::steady_seconds());
    follow_tick();
    refresh_later();
}

void ProgressView::idle()
{
    minimum_ = 0;
    maximum_ = 1;
    value_ = 0;
    shows_end_ = false;
    phase_.idle();
    follow_tick();
    show_value();
}

void ProgressView::ended(bool succeeded)
{
    idle();
    if (!succeeded)
        return;
    // Full, and saying so, until the next job: not the 0% of a bar that
    // never ran.
    value_ = maximum_;
    shows_end_ = true;
    show_value();
}

// A job may report faster than the bar is drawn (under wine the control
// paints itself at once for every new position): the bar shows the latest of
// what has arrived once the messages before it are served, so it never
// trails the job, and Stop is served as soon as it is clicked.
void ProgressView::refresh_later()
{
    if (refresh_posted_)
        return;
    refresh_posted_ = PostMessageW(bar_, bar_refresh_message, 0, 0) != FALSE;
    if (!refresh_posted_)
        show_value();
}

void ProgressView::follow_tick()
{
    if (phase_.ticking() == ticking_)
        return;
    ticking_ = phase_.ticking();
    if (ticking_)
        SetTimer(bar_, tick_timer, engine::PhaseBarText::tick_ms, nullptr);
    else
        KillTimer(bar_, tick_timer);
}

void ProgressView::show_value()
{
    const int shown = value_ < minimum_ ? minimum_ : value_;
    SendMessageW(bar_, PBM_SETRANGE32, static_cast<WPARAM>(minimum_),
                 maximum_ > minimum_ ? maximum_ : minimum_ + 1);
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
    show_text();
    show_taskbar();
}

void ProgressView::show_text()
{
    // As the Qt bar: a reset bar shows no text, a running phase its own,
    // else the percentage.
    std::wstring text;
    const bool idle = !phase_.watch().active() && !shows_end_ && value_ <= minimum_;
    if (idle) {
        // An idle bar says nothing: "0%" of no job.
    } else if (const std::optional<int> percent = engine::bar_percent(minimum_, maximum_, value_)) {
        if (const std::optional<engine::Line> line = phase_.text(*percent, engine::steady_seconds()))
            text = win::text(*line);
        else
            text = std::to_wstring(*percent) + L"%";
    }
    if (text == text_)
        return;
    text_ = text;
    SetWindowTextW(bar_, text_.c_str());
    InvalidateRect(bar_, nullptr, FALSE);
}

void ProgressView::show_taskbar()
{
    if (!taskbar_ || !window_)
        return;
    const engine::PhaseWatch& watch = phase_.watch();
    if (!watch.active()) {
        taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
        return;
    }
    taskbar_->SetProgressState(window_, TBPF_NORMAL);
    taskbar_->SetProgressValue(window_, static_cast<ULONGLONG>(watch.done()),
                               static_cast<ULONGLONG>(watch.total() > 0 ? watch.total() : 1));
}

void ProgressView::paint()
{
    // The bar as the control draws it, then the text over it, in one copy
    // to the screen.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar_, &ps);
    RECT area;
    GetClientRect(bar_, &area);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);

    const bool system_colours = high_contrast();
    const COLORREF groove = system_colours ? GetSysColor(COLOR_WINDOW) : groove_colour;
    const COLORREF groove_text = system_colours ? GetSysColor(COLOR_WINDOWTEXT) : groove_text_colour;
    const COLORREF fill = system_colours ? GetSysColor(COLOR_HIGHLIGHT) : fill_colour;
    const COLORREF fill_text = system_colours ? GetSysColor(COLOR_HIGHLIGHTTEXT) : fill_text_colour;
    const COLORREF frame = system_colours ? GetSysColor(COLOR_WINDOWTEXT) : frame_colour;

    // The frame, then the groove and the fill inside it.
    const auto solid = [&](const RECT& r, COLORREF colour) {
        SetBkColor(memory, colour);
        ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    solid(area, frame);
    RECT inside = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    if (inside.right < inside.left)
        inside.right = inside.left;
    const long long range = maximum_ > minimum_ ? maximum_ - minimum_ : 1;
    const long long done = value_ > minimum_ ? std::min<long long>(value_ - minimum_, range) : 0;
    RECT filled = inside;
    filled.right = inside.left + static_cast<LONG>((inside.right - inside.left) * done / range);
    RECT empty = inside;
    empty.left = filled.right;
    solid(empty, groove);
    solid(filled, fill);

    // The text in the colour of the part it lies on: light over the fill,
    // dark over the groove.
    HGDIOBJ old_font = SelectObject(memory, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    const struct {
        const RECT& part;
        COLORREF colour;
    } parts[] = {{filled, fill_text}, {empty, groove_text}};
    for (const auto& part : parts) {
        if (part.part.right <= part.part.left)
            continue;
        HRGN clip = CreateRectRgnIndirect(&part.part);
        SelectClipRgn(memory, clip);
        SetTextColor(memory, part.colour);
        RECT text_area = area;
        DrawTextW(memory, text_.c_str(), -1, &text_area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectClipRgn(memory, nullptr);
        DeleteObject(clip);
    }
    SelectObject(memory, old_font);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(bar_, &ps);
}

LRESULT CALLBACK ProgressView::subclass_proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                             DWORD_PTR data)
{
    auto* self = reinterpret_cast<ProgressView*>(data);
    switch (message) {
    case WM_PAINT:
        self->paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        InvalidateRect(bar, nullptr, FALSE);  // high contrast on or off
        break;
    case bar_refresh_message:
        self->refresh_posted_ = false;
        self->show_value();
        return 0;
    case WM_TIMER:
        if (wparam != tick_timer)
            break;
        self->show_text();
        return 0;
    case WM_NCDESTROY:
        KillTimer(bar, tick_timer);
        RemoveWindowSubclass(bar, subclass_proc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(bar, message, wparam, lparam);
}

}  // namespace win
