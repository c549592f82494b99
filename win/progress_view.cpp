#include "win/progress_view.h"

#include <cstdint>

namespace win {

namespace {

const COLORREF percent_colour = RGB(0, 0, 255);  // the Qt window's "color: blue"

}  // namespace

bool ProgressView::create(HWND parent, int id)
{
    window_ = parent;
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
    if (!bar_)
        return false;
    SetWindowSubclass(bar_, paint, 0, reinterpret_cast<DWORD_PTR>(this));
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
    show_value();
}

void ProgressView::set(int ile, int max)
{
    minimum_ = 0;
    maximum_ = max;
    if (value_ < minimum_ || value_ > maximum_)
        value_ = minimum_ - 1;  // a range that leaves the value out resets the bar
    if (ile >= minimum_ && ile <= maximum_)
        value_ = ile;
    running_ = true;
    show_value();
}

void ProgressView::idle()
{
    minimum_ = 0;
    maximum_ = 1;
    value_ = 0;
    running_ = false;
    show_value();
}

void ProgressView::show_value()
{
    const int shown = value_ < minimum_ ? minimum_ : value_;
    SendMessageW(bar_, PBM_SETRANGE32, static_cast<WPARAM>(minimum_),
                 maximum_ > minimum_ ? maximum_ : minimum_ + 1);
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
    // The percentage as the Qt bar writes it; none before a first value.
    if (value_ < minimum_ || (minimum_ == 0 && maximum_ == 0)) {
        percent_.clear();
    } else {
        const int64_t steps = static_cast<int64_t>(maximum_) - minimum_;
        const int64_t p = steps > 0 ? (static_cast<int64_t>(value_) - minimum_) * 100 / steps : 100;
        percent_ = std::to_wstring(p) + L"%";
    }
    InvalidateRect(bar_, nullptr, FALSE);
    if (!taskbar_ || !window_)
        return;
    if (!running_) {
        taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
        return;
    }
    taskbar_->SetProgressState(window_, TBPF_NORMAL);
    taskbar_->SetProgressValue(window_, static_cast<ULONGLONG>(shown - minimum_),
                               static_cast<ULONGLONG>(maximum_ > minimum_ ? maximum_ - minimum_ : 1));
}

LRESULT CALLBACK ProgressView::paint(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR data)
{
    auto* self = reinterpret_cast<ProgressView*>(data);
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(bar, paint, 0);
    if (message != WM_PAINT)
        return DefSubclassProc(bar, message, wparam, lparam);
    // The bar as the control draws it, then the percentage over it, in one
    // copy to the screen.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT area;
    GetClientRect(bar, &area);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
    DefSubclassProc(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    HGDIOBJ old_font = SelectObject(memory, self->font_ ? self->font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, percent_colour);
    DrawTextW(memory, self->percent_.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(memory, old_font);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(bar, &ps);
    return 0;
}

}  // namespace win
