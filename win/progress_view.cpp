#include "win/progress_view.h"

#include "engine/stopwatch.h"
#include "win/messages.h"
#include "win/texts.h"

namespace win {

namespace {

const COLORREF text_colour = RGB(0, 0, 255);  // the Qt window's "color: blue"
const UINT_PTR tick_timer = 0x4B42;           // apart from the control's own timers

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
    phase_.idle();
    follow_tick();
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
    if (const std::optional<int> percent = engine::bar_percent(minimum_, maximum_, value_)) {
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
    DefSubclassProc(bar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    HGDIOBJ old_font = SelectObject(memory, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, text_colour);
    DrawTextW(memory, text_.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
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
