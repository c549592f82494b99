/*
 * Builds the main window, lays out its controls and turns its messages into calls on the flow, the
 * job runner and the views. create makes the window, then the runner, then the controls and their
 * fonts, and sizes the frame after that, because the size depends on the measured captions. proc
 * keeps messages from handle_message until the runner exists. A running job reaches the log, the
 * bar and the map through messages posted to this window, which handle_message unpacks. After a
 * change of dpi_ the fonts are made again before captions are measured and controls placed.
 */
#include "win/main_window.h"

#include "device_choice/device_options.h"
#include "front/read_only_cart.h"
#include "front/save_window.h"
#include "front/window_texts.h"
#include "win/about_dialog.h"
#include "win/catalogue.h"
#include "win/dpi.h"
#include "win/layout.h"
#include "win/messages.h"
#include "win/resource_ids.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace win {

namespace {

using engine::WindowText;

const wchar_t class_name[] = L"KestrelWindow";
// Clipped children: the window's background is never painted over a
// control, which would wipe buttons until they are drawn again.
const DWORD window_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The id travels in the menu parameter, as for any child window, and comes back in the low word of
// WM_COMMAND. The size of 10 by 10 is a placeholder until lay_out_controls places the button.
HWND make_button(HWND parent, int id, WindowText caption)
{
    return CreateWindowExW(
        0, WC_BUTTONW, text(caption).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10,
        10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// Adds one move to the batch and returns the handle to use next, which may differ from the one
// passed in. Null means that an earlier move failed; it is handed on, so that the caller tests
// once at the end.
HDWP place(HDWP moves, HWND control, const Box& b)
{
    if (!moves)
        return nullptr;
    // Drawn again whole where it lands: bits copied from where it was may
    // be those of the control that lies there now (the log, grown).
    return DeferWindowPos(moves, control, nullptr, b.x, b.y, b.width, b.height,
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

HICON load_icon(int size)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ICON1), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

}  // namespace

MainWindow::MainWindow() = default;

MainWindow::~MainWindow()
{
    // The runner goes while the log, the bar and the flow still exist, since members are destroyed
    // after this body. It is null, and the delete does nothing, when create failed before making
    // it.
    delete runner_;
    if (ui_font_)
        DeleteObject(ui_font_);
}

bool MainWindow::create(int show)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = load_icon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = load_icon(GetSystemMetrics(SM_CXSMICON));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour as the class brush is given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = class_name;
    if (!RegisterClassExW(&wc))
        return false;

    taskbar_created_ = RegisterWindowMessageW(L"TaskbarButtonCreated");
    // The last argument reaches proc with WM_NCCREATE. The 600 by 300 size is provisional: the
    // real one needs the window's DPI and the button captions.
    window_ = CreateWindowExW(0, class_name, text(WindowText::title).c_str(), window_style, CW_USEDEFAULT,
                              CW_USEDEFAULT, 600, 300, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        return false;
    dpi_ = window_dpi(window_);
    // From here on proc passes messages to handle_message, so dpi_ must already be set: a resize
    // asks for the minimum size, which is worked out from it.
    runner_ = new JobRunner(window_);
    build();

    Size client = initial_client_size(dpi_, button_width());
    client.height += map_room(client);
    const SIZE frame = frame_size(client.width, client.height, window_style, 0, dpi_);
    // A changed size brings WM_SIZE and so a layout by itself. The call after it covers a size
    // that happens to stay the same, for which no WM_SIZE comes and the controls would keep their
    // placeholder boxes.
    SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    lay_out_controls();
    // Once the log has its size: lines written into the first, tiny one
    // would leave it scrolled as that one was.
    for (const engine::Line& line : engine::startup_hints())
        log_.append(line);
    const SimulatedCartReadOnly read_only = simulated_cart_read_only();
    if (read_only.only_read)
        log_.append(
            engine::read_only_cart_line(read_only.path, read_only.made_by_simulator, read_only.reason));
    ShowWindow(window_, show);
    UpdateWindow(window_);
    SetFocus(info_);
    return true;
}

void MainWindow::build()
{
    log_.create(window_, IDC_MAIN_LOG, dpi_);
    if (translated_interface())
        log_.set_face(translated_face);
    progress_.create(window_, IDC_MAIN_PROGRESS);
    map_.create(window_, IDC_MAIN_SECTOR_MAP);
    // Made in the order Tab visits them, as they are read: the log, the
    // column on its right, Stop at the bottom.
    info_ = make_button(window_, IDC_MAIN_INFO, WindowText::info_button);
    dump_ = make_button(window_, IDC_MAIN_DUMP, WindowText::dump_button);
    save_ = CreateWindowExW(0, WC_BUTTONW, text(engine::save_text(engine::SaveText::button)).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10, 10, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MAIN_SAVE)),
                            GetModuleHandleW(nullptr), nullptr);
    flash_ = make_button(window_, IDC_MAIN_FLASH, WindowText::flash_button);
    about_ = make_button(window_, IDC_MAIN_ABOUT, WindowText::about_button);
    stop_ = make_button(window_, IDC_MAIN_STOP, WindowText::stop_button);
    // After the buttons and the bar exist, since the font is sent to their handles; button_width
    // then measures the captions with it.
    make_fonts();

    progress_.idle();
    set_busy(false, false);
}

void MainWindow::make_fonts()
{
    HFONT old = ui_font_;
    ui_font_ = ui_font(dpi_, translated_interface() ? translated_face : nullptr);
    for (HWND control : {stop_, info_, dump_, save_, flash_, about_, progress_.handle()})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(ui_font_), TRUE);
    progress_.set_font(ui_font_);
    map_.set_font(ui_font_);
    log_.set_dpi(dpi_);
    // A control uses the font handle it was given without owning it, so the old font may go only
    // once the controls have the new one.
    if (old)
        DeleteObject(old);
}

int MainWindow::button_width() const
{
    // The widest caption and the room a push button leaves around it, at
    // 96 dots per inch.
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, ui_font_);
    int widest = 0;
    for (HWND button : {stop_, info_, dump_, save_, flash_, about_}) {
        wchar_t caption[256];
        const int n = GetWindowTextW(button, caption, 256);
        SIZE size = {};
        GetTextExtentPoint32W(dc, caption, n, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    // The device context must not keep ui_font_ selected, because make_fonts deletes that font at
    // the next DPI change.
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // Converted from the window's DPI to 96: a caption 150 pixels wide at 144 gives 100, and 24
    // more makes 124. The layout functions take this width together with dpi_.
    return MulDiv(widest, 96, dpi_) + 24;
}

// The map's height depends on its width, so a first layout finds the log's width and the map then
// gives its height for it. Callers add the result to a client height or take it off one.
int MainWindow::map_room(Size client) const
{
    const WindowLayout l = lay_out(client, dpi_, button_width());
    return map_.height_for(l.log.width) + scaled(6, dpi_);
}

void MainWindow::lay_out_controls()
{
    RECT client;
    GetClientRect(window_, &client);
    // The controls laid out above the sector map, which takes the log
    // column's width under the progress row.
    const Size whole = {client.right, client.bottom};
    // With a client 500 high and a room of 46, the other controls are laid out in 454, and the map
    // gets the 46 less the gap above it.
    const int room = map_room(whole);
    const WindowLayout l = lay_out({whole.width, whole.height - room}, dpi_, button_width());
    map_.move(l.log.x, l.progress.y + l.progress.height + scaled(6, dpi_), l.log.width,
              room - scaled(6, dpi_));
    // All at once, each control drawn again where it lands.
    const bool log_at_end = log_.before_move();
    // Room for the eight controls placed below; the batch grows by itself if more are added.
    HDWP moves = BeginDeferWindowPos(8);
    moves = place(moves, log_.handle(), l.log);
    moves = place(moves, progress_.handle(), l.progress);
    moves = place(moves, stop_, l.stop);
    moves = place(moves, info_, l.info);
    moves = place(moves, dump_, l.dump);
    moves = place(moves, save_, l.save);
    moves = place(moves, flash_, l.flash);
    moves = place(moves, about_, l.about);
    // A batch that failed along the way is null and must not be ended. The loop then moves the
    // controls one by one to the same boxes, so a control added to the batch needs an entry here
    // too.
    if (!moves || !EndDeferWindowPos(moves)) {
        for (const auto& [control, box] : {std::pair<HWND, Box>{log_.handle(), l.log},
                                           {progress_.handle(), l.progress},
                                           {stop_, l.stop},
                                           {info_, l.info},
                                           {dump_, l.dump},
                                           {save_, l.save},
                                           {flash_, l.flash},
                                           {about_, l.about}})
            MoveWindow(control, box.x, box.y, box.width, box.height, TRUE);
    }
    // The flag was read before the move, because the new size can change which lines show.
    log_.after_move(log_at_end);
}

void MainWindow::press_focused_button()
{
    // Enter on a focused button: the keyboard's loop (IsDialogMessageW)
    // sends it as IDOK, since this window has no default button.
    HWND focus = GetFocus();
    // Posted, so the click comes after this command is handled and arrives as a WM_COMMAND with
    // the button's own id. With the focus on none of these, nothing is posted.
    for (HWND button : {info_, dump_, save_, flash_, about_, stop_})
        if (focus == button && IsWindowEnabled(button))
            PostMessageW(button, BM_CLICK, 0, 0);
}

// WM_NCCREATE stores the object's pointer in the window. Before that, and until create has made
// the runner, messages get the default handling, which keeps the size messages sent during
// CreateWindowExW away from controls that do not exist yet.
LRESULT CALLBACK MainWindow::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->runner_)
        return DefWindowProcW(window, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The number is handed out at run time, so it cannot be a case label. A failed registration
    // leaves 0, which is WM_NULL and must not match.
    if (message == taskbar_created_ && taskbar_created_ != 0) {
        progress_.taskbar_ready(window_);
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        // BN_CLICKED is 0, the high word that a menu choice and the IDOK from IsDialogMessageW
        // carry as well, so the Save data menu's items and Enter pass this test along with the
        // buttons.
        if (HIWORD(wparam) == BN_CLICKED) {
            switch (LOWORD(wparam)) {
            case IDC_MAIN_INFO:
                flow_.info();
                return 0;
            case IDC_MAIN_DUMP:
                flow_.dump();
                return 0;
            case IDC_MAIN_FLASH:
                flow_.flash();
                return 0;
            case IDC_MAIN_SAVE:
                save_menu();
                return 0;
            case IDM_BACKUP_SAVE:
                flow_.backup_save();
                return 0;
            case IDM_RESTORE_SAVE:
                flow_.restore_save();
                return 0;
            case IDC_MAIN_ABOUT:
                show_about(window_, ui_font_, dpi_);
                return 0;
            case IDC_MAIN_STOP:
                runner_->request_stop();
                return 0;
            case IDOK:
                press_focused_button();
                return 0;
            default:
                break;
            }
        }
        return 0;
    case WM_ACTIVATE:
        // The focus the window had comes back with it, as in a dialog.
        if (LOWORD(wparam) == WA_INACTIVE) {
            // When the focus is on no child of this window, the control remembered earlier stays.
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                last_focus_ = focus;
            return 0;
        }
        // The first enabled control wins: a remembered button that is turned off gives way to
        // Info, then Stop, then the log. DefWindowProcW is not called, as it would put the focus
        // on the window itself.
        for (HWND control : {last_focus_, info_, stop_, log_.handle()}) {
            if (control && IsWindowEnabled(control)) {
                SetFocus(control);
                break;
            }
        }
        return 0;
    case WM_SIZE:
        lay_out_controls();
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // High contrast turned on or off: the log and the bar follow.
        log_.colours_changed();
        // The bar reads the system colours each time it paints, so a repaint is enough.
        InvalidateRect(progress_.handle(), nullptr, FALSE);
        return DefWindowProcW(window_, message, wparam, lparam);
    case WM_GETMINMAXINFO: {
        // The same sum as for the first size in create, so the smallest window has room for the
        // map too.
        Size least = minimum_client_size(dpi_, button_width());
        least.height += map_room(least);
        const SIZE frame = frame_size(least.width, least.height, window_style, 0, dpi_);
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize = {frame.cx, frame.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        // The DPI and the fonts come first: SetWindowPos can send WM_GETMINMAXINFO and WM_SIZE
        // before it returns, and both handlers measure the captions.
        dpi_ = HIWORD(wparam);
        make_fonts();
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        lay_out_controls();
        return 0;
    }
    case job_line_message: {
        // Owned before anything else happens, so the line is freed even if append throws.
        std::unique_ptr<engine::Line> line(reinterpret_cast<engine::Line*>(lparam));
        log_.append(*line);
        return 0;
    }
    case job_progress_message:
        // The low 32 bits are read as signed again: -1 widened to a 64-bit WPARAM is cut to
        // 0xFFFFFFFF and becomes -1.
        progress_.set(static_cast<int>(static_cast<unsigned>(wparam)), static_cast<int>(lparam));
        return 0;
    case job_phase_started_message:
        progress_.phase_started(static_cast<engine::Phase>(LOWORD(wparam)),
                                static_cast<engine::Unit>(HIWORD(wparam)), static_cast<long long>(lparam));
        return 0;
    case job_phase_progress_message:
        progress_.phase_progress(static_cast<long long>(lparam));
        return 0;
    case job_phase_finished_message:
        progress_.phase_finished();
        return 0;
    case job_sector_message:
        // An lParam of 0x0001000000040000 gives the start 0x40000 and the size 0x10000. The
        // packing needs a 64-bit LPARAM; it is made unsigned first, so that the shift brings in
        // zeros.
        map_.apply(LOWORD(wparam),
                   static_cast<uint32_t>(static_cast<unsigned long long>(lparam) & 0xFFFFFFFFu),
                   static_cast<uint32_t>(static_cast<unsigned long long>(lparam) >> 32),
                   static_cast<engine::SectorEvent>(HIWORD(wparam)));
        return 0;
    case job_end_message:
        job_ended(static_cast<int>(static_cast<unsigned>(wparam)));
        return 0;
    case run_later_message: {
        const std::unique_ptr<std::function<void()>> what(reinterpret_cast<std::function<void()>*>(lparam));
        (*what)();
        return 0;
    }
    // The bar's tick timer belongs to the bar's own window and is served there.
    case WM_TIMER:
        if (wparam == stuck_timer)
            still_closing();
        return 0;
    case WM_DROPFILES:
        dropped(reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_CLOSE:
        // When may_close says no, returning 0 keeps the window open; the default handling would
        // destroy it.
        if (may_close())
            DestroyWindow(window_);
        return 0;
    case WM_QUERYENDSESSION:
        session_ending();
        return TRUE;
    case WM_ENDSESSION:
        session_ended(wparam != 0);
        return 0;
    case WM_DESTROY:
        // Ends the message loop in wWinMain, with 0 as the exit status.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wparam, lparam);
    }
}

}  // namespace win
