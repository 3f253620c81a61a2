/*
 * Runs the portal's windows on one Win32 thread. The constructor sets DPI awareness, OLE, the
 * common controls and a message-only helper window; run and pump_messages take messages, replaying
 * held input first, and pass each through dispatch, which routes keys in portal windows through
 * key_routing before falling back to TranslateMessage and DispatchMessageW. wait_for keeps windows
 * alive while work runs, holding input in held_ for later replay. Work that must not happen inside
 * the current message, deleting retired windows and firing held events, is posted to the helper
 * window. Positions are converted between 96-dpi units and pixels with the system DPI.
 */
#include "ui/win32/win32_ui.h"

#include "platform/diagnostics.h"
#include "ui/win32/alive_wait.h"
#include "ui/win32/key_routing.h"
#include "ui/win32/win32_text.h"

#include <commctrl.h>
#include <ole2.h>
#include <stdexcept>
#include <utility>

namespace tv::ui {
namespace {

// Bounds one pump_messages pass, so a busy queue cannot keep its caller from returning.
constexpr int kMaxEventsPerPass = 200;
// Private messages in the WM_APP range, posted only to the helper window and handled in
// helper_proc.
constexpr UINT kDeleteRetired = WM_APP + 1;
constexpr UINT kFireHeld = WM_APP + 2;
constexpr wchar_t kHelperClass[] = L"TvPortalHelper";

// Per-monitor aware (version 2) where the system has it, else aware of the system's density.
void become_dpi_aware() {
    using SetContextFn = BOOL(WINAPI *)(HANDLE);
    // SetProcessDpiAwarenessContext is looked up at run time so the program still starts on
    // systems whose user32 lacks it.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto set_context = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void *>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    const auto per_monitor_v2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
    if (set_context == nullptr || !set_context(per_monitor_v2))
        SetProcessDPIAware();
}

// The DPI of the screen's device context, 96 when the query gives nothing; every 96-based
// conversion here uses it, so at 144 dpi a position of 100 becomes 150 pixels.
int system_dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

Win32Ui::Win32Ui(std::span<const WindowDef *const> catalogue, std::filesystem::path assets_dir,
                 platform::Diagnostics *diagnostics)
    : WindowedUi(catalogue) {
    become_dpi_aware();
    // Remembered so the destructor calls OleUninitialize only after a successful OleInitialize.
    com_ready_ = SUCCEEDED(OleInitialize(nullptr));
    if (diagnostics != nullptr) {
        // report is set only when diagnostics are given; users such as replay_held check it before
        // calling.
        shared_.report = [diagnostics](std::string_view line) { diagnostics->report(line); };
        shared_.problems = AssetProblems(shared_.report);
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_DATE_CLASSES | ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    shared_.assets_dir = std::move(assets_dir);
    WNDCLASSEXW helper{};
    helper.cbSize = sizeof helper;
    helper.lpfnWndProc = helper_proc;
    helper.hInstance = GetModuleHandleW(nullptr);
    helper.lpszClassName = kHelperClass;
    // The result is not checked: if the class is already registered, creating the window below
    // still works.
    RegisterClassExW(&helper);
    // HWND_MESSAGE makes a message-only window: never shown, it only receives the messages posted
    // to it.
    helper_ =
        CreateWindowExW(0, kHelperClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (helper_ == nullptr)
        throw std::runtime_error("cannot create the toolkit's message window");
    // Set before anything is posted, so helper_proc can find this object.
    SetWindowLongPtrW(helper_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    router().set_destroyer([this](std::string_view id) { destroy_now(id); });
}

// Windows are closed first, while OLE is still up; the helper is detached before DestroyWindow so
// a message arriving meanwhile falls to DefWindowProcW.
Win32Ui::~Win32Ui() {
    close_all_windows();
    if (helper_ != nullptr) {
        SetWindowLongPtrW(helper_, GWLP_USERDATA, 0);
        DestroyWindow(helper_);
    }
    if (com_ready_)
        OleUninitialize();
}

// self is null for messages that come during CreateWindowExW, before the pointer is stored, and
// after the destructor clears it.
LRESULT CALLBACK Win32Ui::helper_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto *self = reinterpret_cast<Win32Ui *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == kDeleteRetired) {
        self->delete_retired();
        return 0;
    }
    if (self != nullptr && message == kFireHeld) {
        self->fire_held_events();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

win32::PortalWindow *Win32Ui::window_of(HWND hwnd) const {
    // GA_ROOT maps a control's handle to its top-level window, so a key typed in a control finds
    // its portal window; thread messages with a null hwnd find none.
    HWND top = hwnd == nullptr ? nullptr : GetAncestor(hwnd, GA_ROOT);
    for (const auto &[id, window] : windows())
        if (window->hwnd() == top)
            return window.get();
    return nullptr;
}

DateTime Win32Ui::local_now() const {
    SYSTEMTIME st;
    GetLocalTime(&st);
    // Clamps the second to 59, so a leap second never reaches DateTime as 60.
    return DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, std::min<int>(st.wSecond, 59)};
}

std::unique_ptr<win32::PortalWindow> Win32Ui::create_window(std::string_view, OpenWindow &record) {
    return std::make_unique<win32::PortalWindow>(record, model(), router(), shared_);
}

bool Win32Ui::on_screen(const win32::PortalWindow &window) const {
    return IsWindowVisible(window.hwnd()) != FALSE;
}

// The window may be in the middle of the message that closed it: it is deleted afterwards.
void Win32Ui::delete_retired_later() {
    // Posted, not sent, so delete_retired runs from the message loop after the current handler has
    // returned.
    PostMessageW(helper_, kDeleteRetired, 0, 0);
}

// Held input stays held while the router is waiting; otherwise one message is replayed per call,
// so live messages interleave. Returns true when a message was replayed, and reports how many were
// dropped.
bool Win32Ui::replay_held() {
    if (router().waiting() ||
        !held_.replay_one([this](MSG &msg, const win32::Modifiers &held) { dispatch(msg, held); }))
        return false;
    if (const std::size_t dropped = held_.take_dropped(); dropped > 0 && shared_.report)
        shared_.report(ui::dropped_input_line(dropped));
    return true;
}

void Win32Ui::dispatch(MSG &msg, const win32::Modifiers &modifiers) {
    // Sets shared_.input from this message, which popup_menu reads to tell whether a key opened
    // it.
    const win32::InputScope input(shared_.input, msg.message);
    if (win32::is_key_message(msg.message))
        if (win32::PortalWindow *w = window_of(msg.hwnd)) {
            // Every result but System consumes the key: TranslateMessage is skipped, so no WM_CHAR
            // follows it.
            switch (win32::route_key(win32::key_press(msg, modifiers), w->key_target(msg))) {
            case win32::KeyAction::Used:
                return;
            case win32::KeyAction::FocusNext:
                w->move_focus(true);
                return;
            case win32::KeyAction::FocusPrevious:
                w->move_focus(false);
                return;
            case win32::KeyAction::Close:
                w->ask_to_close();
                return;
            case win32::KeyAction::Click:
                w->click_focused();
                return;
            case win32::KeyAction::FocusUp:
                w->move_focus_toward(Direction::Up);
                return;
            case win32::KeyAction::FocusDown:
                w->move_focus_toward(Direction::Down);
                return;
            case win32::KeyAction::FocusLeft:
                w->move_focus_toward(Direction::Left);
                return;
            case win32::KeyAction::FocusRight:
                w->move_focus_toward(Direction::Right);
                return;
            case win32::KeyAction::System:
                break;
            }
        }
    // TranslateMessage first, so that key-downs post their WM_CHAR.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Ui::run() {
    // Ends when the program ends, when the last window is gone, or on WM_QUIT or an error from
    // GetMessageW (0 or -1).
    while (!router().program_ended() && !windows().empty()) {
        if (replay_held())
            continue;
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0)
            break;
        // Live messages take the modifiers as they are now; replayed ones carry those they were
        // typed with.
        dispatch(msg, win32::modifiers_now());
    }
}

void Win32Ui::pump_messages() {
    for (int i = 0; i < kMaxEventsPerPass; ++i) {
        if (replay_held())
            continue;
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            break;
        // WM_QUIT is posted again so the outer run loop's GetMessageW sees it and stops.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        dispatch(msg, win32::modifiers_now());
    }
    // Destructions requested during this pass run once it is over.
    router().flush_destructions();
}

// Esc in a window that Esc closes is obeyed during a read (the window manager's close arrives as
// WM_CLOSE, which is not input and is handled as it comes).
bool Win32Ui::close_at_once(const MSG &msg) {
    // Only a key-down of Esc counts; true tells wait_alive the message has been handled.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE)
        return false;
    win32::PortalWindow *w = window_of(msg.hwnd);
    if (w == nullptr || !w->def().esc_closes)
        return false;
    w->ask_to_close();
    return true;
}

void Win32Ui::wait_for(const std::function<void()> &work) {
    {
        // The router counts as waiting only inside this block, so held events are checked after
        // the wait has ended.
        const EventRouter::Wait wait(router());
        win32::wait_alive(
            work, [this](const MSG &msg) { return close_at_once(msg); }, held_);
    }
    // Events that reached the router during the wait, not as input (none are known), run at the
    // next message pass, like the held input.
    if (router().has_held_events())
        PostMessageW(helper_, kFireHeld, 0, 0);
}

void Win32Ui::render(std::string_view window, std::string_view control, Property changed) {
    if (win32::PortalWindow *w = open_window(window))
        w->render(control, changed);
}

void Win32Ui::popup_menu(std::string_view window, std::string_view head, Point at) {
    const std::vector<std::string> captions = popup_captions(window, head);
    const WindowDef &def = model().window_def(window);
    win32::PortalWindow *owner = open_window(window);
    // When the menu's window is not open, the first open window owns the menu; with none open
    // nothing is shown.
    if (owner == nullptr && !windows().empty())
        owner = windows().begin()->second.get();
    if (owner == nullptr)
        return;
    // The window's menu look, if it defines one: its items are then painted by the owner.
    const ControlDef *styler = nullptr;
    // If several MenuStyler controls exist, the last one wins.
    for (const ControlDef &c : def.controls)
        if (c.kind == ControlKind::MenuStyler)
            styler = &c;
    win32::PopupLook &look = shared_.popup;
    look.items.clear();
    look.colors = styler != nullptr ? styler->menu_colors : std::span<const Color>{};
    const int dpi = system_dpi();
    if (styler != nullptr) {
        const std::wstring family =
            styler->font.family.empty() ? std::wstring(L"MS Shell Dlg 2") : win32::wide_from_utf8(styler->font.family);
        // A negative height asks for character height; the default 12 pixels at 120 dpi gives -15.
        look.font.reset(CreateFontW(-MulDiv(styler->font.height_px > 0 ? styler->font.height_px : 12, dpi, 96), 0, 0, 0,
                                    styler->font.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, family.c_str()));
    }
    win32::Menu menu(CreatePopupMenu());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        look.items.push_back(win32::wide_from_utf8(captions[i]));
        // Item ids start at 1 because TrackPopupMenuEx with TPM_RETURNCMD returns 0 when nothing
        // is chosen.
        const UINT_PTR id = i + 1;
        if (styler != nullptr)
            AppendMenuW(menu.get(), MF_OWNERDRAW, id, reinterpret_cast<LPCWSTR>(i));
        else
            AppendMenuW(menu.get(), MF_STRING, id, look.items.back().c_str());
    }
    // Needs at least five colours; the fifth paints the menu background.
    if (styler != nullptr && look.colors.size() > 4) {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_BACKGROUND;
        // Static, so the brush outlives this call while the menu is shown; each styled menu
        // replaces the previous brush.
        static win32::Brush back;
        back.reset(CreateSolidBrush(win32::colorref(look.colors[4])));
        info.hbrBack = back.get();
        SetMenuInfo(menu.get(), &info);
    }
    look.frame = {};
    if (styler != nullptr && look.colors.size() > 5)
        look.frame = win32::PopupFrame{menu.get(), look.colors[5], look.colors[4]};
    // These inspection fields are set only while the menu is up and cleared once it closes.
    open_popup_ = menu.get();
    popup_owner_ = owner->hwnd();
    popup_items_ = captions;
    // The owner comes to the front first, so that a click elsewhere dismisses the menu.
    SetForegroundWindow(popup_owner_);
    // Opened from the keyboard, the menu drops from the focused button rather than from wherever
    // the pointer rests, and leaves the button uncovered.
    POINT place{MulDiv(at.x, dpi, 96), MulDiv(at.y, dpi, 96)};
    TPMPARAMS beside{};
    beside.cbSize = sizeof beside;
    const HWND focus = GetFocus();
    const bool at_button = shared_.input == win32::InputSource::Keys && focus != nullptr &&
                           IsChild(popup_owner_, focus) && GetWindowRect(focus, &beside.rcExclude);
    if (at_button)
        place = POINT{beside.rcExclude.left, beside.rcExclude.bottom};
    // TrackPopupMenuEx runs its own modal loop until an item is chosen or the menu is dismissed,
    // then returns the item id or 0.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_VERTICAL,
                         place.x, place.y, popup_owner_, at_button ? &beside : nullptr));
    // An empty message wakes the owner's queue after the menu loop, so the next popup dismisses
    // properly.
    PostMessageW(popup_owner_, WM_NULL, 0, 0);
    win32::end_popup_frame(std::exchange(look.framed_window, nullptr));
    look.frame = {};
    open_popup_ = nullptr;
    popup_owner_ = nullptr;
    // Fires by caption: id 2 fires captions[1]; 0 fires nothing.
    if (chosen >= 1 && chosen <= captions.size())
        router().fire_menu_item(window, captions[chosen - 1]);
}

Point Win32Ui::mouse_position() const {
    POINT p{};
    GetCursorPos(&p);
    const int dpi = system_dpi();
    // Pixels back to 96-dpi units: x 300 at 144 dpi gives 200.
    return Point{MulDiv(p.x, 96, dpi), MulDiv(p.y, 96, dpi)};
}

Size Win32Ui::screen_size() const {
    const int dpi = system_dpi();
    return Size{MulDiv(GetSystemMetrics(SM_CXSCREEN), 96, dpi), MulDiv(GetSystemMetrics(SM_CYSCREEN), 96, dpi)};
}

void Win32Ui::set_control_look(int scheme) {
    control_look_ = scheme;
    shared_.look = ui::control_look(scheme);
    // Every open window is redrawn so the new look shows at once.
    for (const auto &[id, window] : windows())
        window->redraw_all();
}

HWND Win32Ui::toplevel(std::string_view window) const {
    const win32::PortalWindow *w = open_window(window);
    return w == nullptr ? nullptr : w->hwnd();
}

HWND Win32Ui::control_window(std::string_view window, std::string_view control) const {
    model().control_def(window, control);
    const win32::PortalWindow *w = open_window(window);
    return w == nullptr ? nullptr : w->control_window(control);
}

std::string Win32Ui::control_at(std::string_view window, int x, int y) const {
    const win32::PortalWindow *w = open_window(window);
    return w == nullptr ? std::string() : w->control_at(x, y);
}

} // namespace tv::ui
