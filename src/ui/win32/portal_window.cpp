/*
 * Builds and runs one top-level window of the model. The constructor creates the popup window at
 * the model's rectangle scaled to the screen's density, loads its icons, pictures and the shared
 * pointers, makes each control's record and kind view, creates the child windows bottom-most first
 * and shows each control's values through apply(). Later changes arrive through render(), which
 * sends window properties to placement and showing and control properties to apply() and the
 * kind's view. Input goes the other way: kinds call back through the KindHost methods, which pass
 * typed text, picked dates and events on unless the window is retired or is itself rendering.
 * Timers live on the top-level window, keyed by control id.
 */
#include "ui/win32/portal_window.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"
#include "ui/tick_schedule.h"
#include "ui/win32/accessibility.h"
#include "ui/win32/held_input.h"
#include "ui/win32/win32_text.h"

#include <algorithm>
#include <array>
#include <commctrl.h>
#include <windowsx.h>

namespace tv::ui::win32 {
namespace {

// The top-level windows' class and the class of painted controls (a KindWindow with no class),
// both registered by register_classes().
constexpr wchar_t kWindowClass[] = L"TvPortalWindow";
constexpr wchar_t kPaintedClass[] = L"TvPaintedControl";
// Control ids, and so their timer ids, count up from here in definition order; e.g., the third
// control defined gets 102.
constexpr UINT kFirstControlId = 100;
// Used when a font gives no height; a length at 96 dpi that make_font scales.
constexpr int kDefaultFontPixels = 12;
// Sizes tried, smallest first, for an icon file named with its size; see load_icons.
constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

// One of the shared pointers, with its file under the assets' pointers folder and its hot spot in
// the picture's pixels.
struct PointerFile {
    Pointer pointer;
    const wchar_t *file;
    int hot_x, hot_y;
};
constexpr std::array<PointerFile, 3> kPointerFiles = {
    PointerFile{Pointer::PinkArrow, L"pink-arrow.png", 8, 3},
    PointerFile{Pointer::BlueArrow, L"blue-arrow.png", 9, 5},
    PointerFile{Pointer::PinkSquare, L"pink-square.png", 14, 14},
};

// Every property a control shows, applied in this order when it is built.
constexpr std::array kControlProperties = {Property::Size, Property::Text,    Property::Date,       Property::Address,
                                           Property::Tip,  Property::Visible, Property::TimerPeriod};

void register_classes() {
    // The function-local static runs the registration once per process however many windows are
    // made; the results of RegisterClassExW are not checked.
    static const bool registered = [] {
        // No double-click messages: each press of a double click is a press of its own.
        WNDCLASSEXW window{};
        window.cbSize = sizeof window;
        window.lpfnWndProc = PortalWindow::window_proc;
        window.hInstance = GetModuleHandleW(nullptr);
        window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        window.lpszClassName = kWindowClass;
        RegisterClassExW(&window);
        // The painted controls' class copies every setting above and differs only in its procedure
        // and name.
        WNDCLASSEXW control = window;
        control.lpfnWndProc = PortalWindow::painted_proc;
        control.lpszClassName = kPaintedClass;
        RegisterClassExW(&control);
        return true;
    }();
    (void)registered;
}

// GetDpiForWindow is looked up at run time so the code still loads where user32 lacks it; failing
// that, the screen's LOGPIXELSY, and failing that, 96.
int window_dpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    static const auto get = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get != nullptr && hwnd != nullptr)
        if (const UINT dpi = get(hwnd); dpi != 0)
            return static_cast<int>(dpi);
    const WindowDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

// The system's message font is the face used when a font names no family; a fixed face stands in
// if the metrics cannot be read.
std::wstring default_font_family() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return L"MS Shell Dlg 2";
}

// The height is negative so GDI matches the character height, not the cell height; e.g., 12 px at
// 144 dpi gives MulDiv(12, 144, 96) = 18, asked for as -18.
HFONT make_font(const Font &font, int dpi) {
    const std::wstring family = font.family.empty() ? default_font_family() : wide_from_utf8(font.family);
    const int pixels = font.height_px > 0 ? font.height_px : kDefaultFontPixels;
    return CreateFontW(-MulDiv(pixels, dpi, 96), 0, 0, 0, font.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, family.c_str());
}

// Microseconds since 1970 from the system clock, read for timers aligned on the second.
std::int64_t wall_clock_us() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // The two halves of the FILETIME joined into one 64-bit count of 100 ns ticks.
    const auto ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return (ticks - 116444736000000000LL) / 10; // 100 ns since 1601 to µs since 1970
}

} // namespace

PortalWindow::PortalWindow(OpenWindow &record, UiModel &model, EventRouter &router, Shared &shared)
    : def_(*record.def), record_(record), model_(model), router_(router), shared_(shared) {
    register_classes();
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
    if (def_.minimize_allowed)
        style |= WS_MINIMIZEBOX;
    if (def_.maximize_allowed)
        style |= WS_MAXIMIZEBOX;
    DWORD ex_style = def_.in_taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    if (record_.values.on_top)
        ex_style |= WS_EX_TOPMOST;
    // The screen's density comes first, as the window cannot be asked before it exists; a window
    // created on a monitor of another density is placed again below.
    dpi_ = window_dpi(nullptr);
    const Rect &r = record_.values.rect;
    placed_ = RECT{px(r.left), px(r.top), px(r.left + r.width), px(r.top + r.height)};
    hwnd_ = CreateWindowExW(ex_style, kWindowClass, wide_from_utf8(def_.caption).c_str(), style, placed_.left,
                            placed_.top, placed_.right - placed_.left, placed_.bottom - placed_.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
    // Nothing after this runs without the window; the error names the window's id.
    if (hwnd_ == nullptr)
        throw std::runtime_error("cannot create the window " + std::string(def_.id));
    if (const int dpi = window_dpi(hwnd_); dpi != dpi_) {
        dpi_ = dpi;
        place(r);
    }
    // load_pictures makes the Control records, so make_fonts and create_controls must follow it;
    // make_fonts runs while no control has a window, so it only makes the fonts that
    // create_control hands to the system controls.
    load_icons();
    load_pictures();
    make_fonts();
    create_controls();
    shape();
    hide_focus_cues();
}

PortalWindow::~PortalWindow() {
    retire();
    for (auto &[name, c] : controls_)
        c->view.reset(); // while its window is still there (the browser's page view in it)
    if (tips_ != nullptr)
        DestroyWindow(tips_);
    if (hwnd_ != nullptr) {
        // The window's pointer back to this object is cleared before DestroyWindow, so the
        // messages destruction sends do not reach the object being torn down.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void PortalWindow::load_icons() {
    if (def_.icon.empty())
        return;
    const std::filesystem::path icons = shared_.assets_dir / "icons";
    const std::string name(def_.icon);
    std::vector<HICON> found;
    // An icon by the plain name becomes the big one, and only the 16-pixel file is then tried for
    // the small one. Without it, sizes are tried from 16 up until one is found. E.g., with only
    // the 32-pixel file, that file serves as both icons.
    if (HICON one = load_icon(icons / (name + ".png")))
        found.push_back(one);
    for (int size : kIconSizes)
        if (found.empty() || size == 16)
            if (HICON sized = load_icon(icons / (name + "-" + std::to_string(size) + ".png")))
                found.push_back(sized);
    if (found.empty()) {
        shared_.problems.cannot_load("the icon", icons / (name + ".png"), "no such file, nor one by size");
        return;
    }
    // front is the first icon found and back the last; with one found, both icons are it.
    big_icon_.reset(found.front());
    small_icon_.reset(found.size() > 1 ? found.back() : nullptr);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(small_icon_ ? small_icon_.get() : big_icon_.get()));
}

void PortalWindow::load_pictures() {
    if (!def_.background_picture.empty()) {
        background_ = load_picture(shared_.assets_dir / def_.background_picture);
        if (!background_)
            shared_.problems.cannot_load("the background picture", shared_.assets_dir / def_.background_picture);
    }
    for (const ControlDef &def : def_.controls) {
        auto c = std::make_unique<Control>();
        c->def = &def;
        // The record is expected to hold values for every defined control.
        c->values = &record_.controls.find(def.name)->second;
        // ids follow definition order, since controls_ grows by one per control.
        c->id = kFirstControlId + static_cast<UINT>(controls_.size());
        c->view = make_kind_view(def.kind);
        // Kinds without a look get no view and, later, no window.
        if (c->view)
            c->view->load(def, shared_.assets_dir, shared_.problems);
        controls_.emplace(std::string(def.name), std::move(c));
    }
    // The pointers are shared by all windows and loaded by the first window that finds none; a
    // pointer that fails is reported and left out.
    if (!shared_.pointers.empty())
        return;
    for (const PointerFile &p : kPointerFiles) {
        if (HICON cursor = load_icon(shared_.assets_dir / "pointers" / p.file, true, p.hot_x, p.hot_y))
            shared_.pointers[p.pointer].reset(cursor);
        else
            shared_.problems.cannot_load("the pointer", shared_.assets_dir / "pointers" / p.file);
    }
}

void PortalWindow::make_fonts() {
    for (auto &[name, c] : controls_) {
        c->font.reset(make_font(c->def->font, dpi_));
        // Painted kinds draw with c->font themselves and take no WM_SETFONT; a system control that
        // already has a window gets the new font and is redrawn.
        if (c->hwnd != nullptr && !painted(c->def->kind))
            SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c->font.get()), TRUE);
    }
}

void PortalWindow::create_controls() {
    // The model's stacking, bottom-most first, of the controls with a look.
    for (const ControlDef *def : record_.bottom_to_top)
        if (kind_traits(def->kind).has_look)
            bottom_to_top_.push_back(controls_.find(def->name)->second.get());
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level) {
        bottom_to_top_[level]->level = static_cast<int>(level);
        create_control(*bottom_to_top_[level]);
    }
    // Once all windows exist, restack() sets the z-order to the model's stacking.
    restack();
    // Each control, built bare, shows its values through the path every later change takes.
    for (auto &[name, c] : controls_)
        for (Property property : kControlProperties)
            apply(*c, property);
}

void PortalWindow::create_control(Control &c) {
    const ControlDef &def = *c.def;
    // Shown, sized and captioned by apply().
    const KindWindow kind = c.view->window(def);
    // Created at its left and top with no size; a kind without a window class gets the painted
    // class.
    c.hwnd = CreateWindowExW(kind.ex_style, kind.window_class != nullptr ? kind.window_class : kPaintedClass, L"",
                             WS_CHILD | WS_CLIPSIBLINGS | kind.style, px(def.left), px(def.top), 0, 0, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), GetModuleHandleW(nullptr), nullptr);
    // A control whose window cannot be made keeps a null hwnd, which every later step checks.
    if (c.hwnd == nullptr)
        return;
    // The window leads back to its Control through its user data.
    SetWindowLongPtrW(c.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c));
    // Painted windows take no font and no subclass; the kind's build still completes them.
    if (painted(def.kind)) {
        describe(c);
        c.view->build(c, *this);
        return;
    }
    // FALSE: the window is still hidden and empty, so there is nothing to redraw yet.
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.font.get()), FALSE);
    // The subclass id is the control id and its data is this window, so control_subclass can find
    // both.
    SetWindowSubclass(c.hwnd, control_subclass, c.id, reinterpret_cast<DWORD_PTR>(this));
    if (def.back_color)
        c.back_brush.reset(CreateSolidBrush(colorref(*def.back_color)));
    c.view->build(c, *this);
    describe(c);
}

void PortalWindow::describe(Control &c) {
    win32::describe(c.hwnd, *c.def, utf8_from_gbk(c.values->text));
}

// Lowest first, each put on top of those before it, so that the stacking holds for drawing
// (children clip their siblings) and for input.
void PortalWindow::restack() {
    // Putting each on HWND_TOP in turn leaves the last, the top-most, above all the others.
    for (Control *c : bottom_to_top_)
        if (c->hwnd != nullptr)
            SetWindowPos(c->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PortalWindow::layout_controls() {
    // The position comes from the definition and the size from the values, both scaled by px().
    for (Control *c : bottom_to_top_)
        if (c->hwnd != nullptr)
            SetWindowPos(c->hwnd, nullptr, px(c->def->left), px(c->def->top), px(c->values->width),
                         px(c->values->height), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the rounded-rectangle shape sets a region; the corner's diameter comes from rounded_corner.
void PortalWindow::shape() {
    if (def_.shape != Shape::RoundedRectangle)
        return;
    const int w = placed_.right - placed_.left, h = placed_.bottom - placed_.top;
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the w + 1 and h + 1 below.
    const int d = rounded_corner(w, h);
    // The system owns the region once it is set.
    SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, w + 1, h + 1, d, d), TRUE);
}

void PortalWindow::place(const Rect &rect) {
    // Only a change of width or height reshapes: a move alone keeps the region, whose coordinates
    // are the window's own.
    const RECT wanted{px(rect.left), px(rect.top), px(rect.left + rect.width), px(rect.top + rect.height)};
    const bool resized = wanted.right - wanted.left != placed_.right - placed_.left ||
                         wanted.bottom - wanted.top != placed_.bottom - placed_.top;
    placed_ = wanted;
    {
        // Held around the move so that the notifications it causes are not taken as the user's
        // changes; each side is held to at least 1 pixel.
        const Rendering rendering(rendering_);
        SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, std::max<int>(wanted.right - wanted.left, 1),
                     std::max<int>(wanted.bottom - wanted.top, 1), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (resized)
        shape();
}

void PortalWindow::show() {
    if (retired_ || !record_.values.visible)
        return;
    // A window the program opens by itself while another of its windows is active (the notice
    // board at start) appears without taking the activation and the keyboard focus from it.
    const HWND active = GetActiveWindow();
    // Minimised and maximised states need apply_state's own show commands, so they always take the
    // full path.
    if (shared_.input == InputSource::None && active != nullptr && active != hwnd_ &&
        record_.values.state != kMinimised && record_.values.state != kMaximised) {
        const Rendering rendering(rendering_);
        ShowWindow(hwnd_, SW_SHOWNA);
        return;
    }
    apply_state();
    // The focus is set after showing, so it lands in a visible window.
    focus_first_control();
}

void PortalWindow::activate() {
    // Nothing happens once the window is retired.
    if (!retired_)
        SetForegroundWindow(hwnd_);
}

void PortalWindow::apply_state() {
    const Rendering rendering(rendering_);
    if (!record_.values.visible) {
        ShowWindow(hwnd_, SW_HIDE);
    } else {
        switch (record_.values.state) {
        case kMinimised:
            ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
            break;
        case kMaximised:
            ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
            break;
        default:
            // A window left minimised or maximised is restored to its normal size; otherwise it
            // gets a plain show.
            ShowWindow(hwnd_, IsIconic(hwnd_) || IsZoomed(hwnd_) ? SW_RESTORE : SW_SHOW);
            break;
        }
    }
}

void PortalWindow::retire() {
    // Idempotent: the destructor calls it again after any earlier retire.
    if (retired_)
        return;
    retired_ = true;
    for (auto &[name, c] : controls_) {
        // Both the control's own timer and its animation timer are stopped; both are keyed by id
        // on the top-level window.
        KillTimer(hwnd_, c->id);
        KillTimer(hwnd_, kAnimationTimer + c->id);
    }
    ShowWindow(hwnd_, SW_HIDE);
}

void PortalWindow::ask_to_close() {
    if (retired_)
        return;
    // The router is asked for this window's destruction and runs its pending destructions at once.
    router_.request_destroy(def_.id);
    router_.flush_destructions();
}

void PortalWindow::fire(const Control &c, EventKind kind) {
    if (!retired_)
        router_.fire(def_.id, c.def->name, kind);
}

void PortalWindow::move_focus(bool forward) {
    show_focus_cues(); // Tab, Shift+Tab, or Tab out of a page
    std::vector<const Control *> order;
    // The order is that of the definitions, not the stacking, keeping only visible controls with
    // windows whose kind takes the focus.
    for (const ControlDef &def : def_.controls) {
        const Control &c = *controls_.find(def.name)->second;
        if (kind_traits(def.kind).takes_focus && c.values->visible && c.hwnd != nullptr)
            order.push_back(&c);
    }
    if (order.empty())
        return;
    HWND focus = GetFocus();
    // With the focus in none of them, forward starts at the first and backward at the last.
    std::size_t next = forward ? 0 : order.size() - 1;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->hwnd == focus || IsChild(order[i]->hwnd, focus))
            next = (i + (forward ? 1 : order.size() - 1)) % order.size();
    SetFocus(order[next]->hwnd);
}

void PortalWindow::redraw_all() {
    // RDW_FRAME and RDW_ALLCHILDREN repaint the non-client area and every child too.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// x and y are at 96 dpi in the client area; the result is empty when the window is retired or
// hidden, or the point is over no control's window.
std::string PortalWindow::control_at(int x, int y) const {
    if (retired_ || !IsWindowVisible(hwnd_))
        return {};
    // Only direct children are found, so a point over a browser's page view still yields the
    // browser control.
    HWND child = ChildWindowFromPointEx(hwnd_, POINT{px(x), px(y)}, CWP_SKIPINVISIBLE);
    for (const Control *c : bottom_to_top_)
        if (c->hwnd != nullptr && c->hwnd == child)
            return std::string(c->def->name);
    return {};
}

HWND PortalWindow::control_window(std::string_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second->hwnd;
}

// Scans every control, windowless ones included, since controls without windows have timers too.
Control *PortalWindow::by_id(UINT id) {
    for (auto &[name, c] : controls_)
        if (c->id == id)
            return c.get();
    return nullptr;
}

// Only controls with a look, the ones that have windows, are searched.
Control *PortalWindow::by_hwnd(HWND hwnd) {
    for (Control *c : bottom_to_top_)
        if (c->hwnd == hwnd)
            return c;
    return nullptr;
}

// --- timers ---

void PortalWindow::arm_timer(Control &c) {
    // Killed first, so a period of 0 or less, or a retired window, leaves no timer.
    KillTimer(hwnd_, c.id);
    const int period = c.values->period;
    if (period <= 0 || retired_)
        return;
    // Aligned ticks apply only to periods of a second or more; the first delay then runs to the
    // tick ms_to_tick_on_the_second computes from the wall clock, and on_timer arms the next one
    // after each tick.
    const bool aligned = c.def->timer_on_the_second && period >= 1000;
    const int delay = aligned ? ms_to_tick_on_the_second(wall_clock_us(), period) : period;
    // At least 1 ms; SetTimer with an id already set replaces that timer.
    SetTimer(hwnd_, c.id, static_cast<UINT>(std::max(delay, 1)), nullptr);
}

void PortalWindow::on_timer(UINT_PTR id) {
    if (retired_)
        return;
    // Animation timer ids are kAnimationTimer plus the control id, so any id at or above it steps
    // a frame.
    if (id >= kAnimationTimer) {
        Control *c = by_id(static_cast<UINT>(id - kAnimationTimer));
        // Each frame's timer fires once: it is killed here and set again with the next frame's
        // delay.
        KillTimer(hwnd_, id);
        // Beneath a browser the picture cannot be seen: it stops until it is painted again.
        if (c == nullptr || !c->view || !c->view->frame_delay() || model_.under_browser(def_.id, c->def->name))
            return;
        c->view->next_frame();
        if (IsWindowVisible(c->hwnd))
            InvalidateRect(c->hwnd, nullptr, FALSE);
        // Read after next_frame, the delay is the new frame's.
        SetTimer(hwnd_, id, static_cast<UINT>(c->view->frame_delay().value_or(0)), nullptr);
        return;
    }
    Control *c = by_id(static_cast<UINT>(id));
    if (c == nullptr)
        return;
    // The generation, raised by each TimerPeriod apply, tells whether the handler re-armed the
    // timer itself.
    const unsigned generation = c->generation;
    const bool aligned = c->def->timer_on_the_second && c->values->period >= 1000;
    // An unaligned timer repeats by itself; an aligned one is stopped so that it cannot fire again
    // before its next second is computed.
    if (aligned)
        KillTimer(hwnd_, id); // re-armed for the next second below
    fire(*c, EventKind::Periodic);
    // The handler may have changed the period (which re-armed the timer) or closed the window.
    if (!retired_ && generation == c->generation && aligned)
        arm_timer(*c);
}

// --- showing the model ---

void PortalWindow::render(std::string_view control, Property changed) {
    if (retired_)
        return;
    // An empty control name addresses the window itself; window properties not listed here have no
    // effect.
    if (control.empty()) {
        const Rendering rendering(rendering_);
        switch (changed) {
        case Property::WindowVisible:
        case Property::WindowState:
            apply_state();
            break;
        case Property::WindowRect:
            place(record_.values.rect);
            break;
        case Property::OnTop:
            SetWindowPos(hwnd_, record_.values.on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        default:
            break;
        }
        return;
    }
    const auto it = controls_.find(control);
    // A name the window does not define throws UnknownName rather than being ignored.
    if (it == controls_.end())
        throw UnknownName(def_.id, control);
    apply(*it->second, changed);
}

void PortalWindow::apply(Control &c, Property property) {
    if (retired_)
        return;
    const Rendering rendering(rendering_);
    switch (property) {
    case Property::Visible:
        if (c.hwnd != nullptr)
            ShowWindow(c.hwnd, c.values->visible ? SW_SHOWNA : SW_HIDE);
        break;
    case Property::Size:
        if (c.hwnd != nullptr) {
            // Only the size changes: the position is the definition's, set at creation and by
            // layout_controls.
            SetWindowPos(c.hwnd, nullptr, 0, 0, px(c.values->width), px(c.values->height),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(c.hwnd, nullptr, FALSE);
        }
        break;
    case Property::TimerPeriod:
        // Only kinds that can raise Periodic arm a timer; raising the generation tells an on_timer
        // in progress that its timer was replaced.
        if (raises(kind_traits(c.def->kind).events, EventKind::Periodic)) {
            ++c.generation;
            arm_timer(c);
        }
        break;
    case Property::Tip:
        set_tip(c);
        break;
    default:
        break;
    }
    // The kind's own properties (its caption, date, address; a page view shown with its window).
    if (c.view && c.hwnd != nullptr)
        c.view->apply(c, property, *this);
}

void PortalWindow::repaint(const Control &c) {
    // The control is named anew with its new caption, converted from GBK, and then painted again.
    win32::describe(c.hwnd, *c.def, utf8_from_gbk(c.values->text));
    InvalidateRect(c.hwnd, nullptr, FALSE);
    // What a transparent label above shows of this one changes too.
    RECT area;
    // Both rectangles are brought into the top-level window's client coordinates; MapWindowPoints
    // takes a RECT as its two corner points.
    GetWindowRect(c.hwnd, &area);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&area), 2);
    for (const Control *above : bottom_to_top_)
        if (above->level > c.level && above->view && above->view->see_through() && above->hwnd != nullptr) {
            RECT other, overlap;
            GetWindowRect(above->hwnd, &other);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&other), 2);
            if (IntersectRect(&overlap, &area, &other))
                InvalidateRect(above->hwnd, nullptr, FALSE);
        }
}

void PortalWindow::text_typed(const Control &c, std::wstring_view typed) {
    // rendering_ is nonzero while the window shows the model's values, so the edit notifications
    // that causes are not sent back as typing; the text reaches the model as GBK.
    if (rendering_ == 0 && !retired_ && kind_traits(c.def->kind).typed_text)
        model_.text_typed(def_.id, c.def->name, gbk_from_wide(typed));
}

void PortalWindow::date_picked(const Control &c, const DateTime &value) {
    // Guarded like text_typed, and only for kinds whose traits take picked dates.
    if (rendering_ == 0 && !retired_ && kind_traits(c.def->kind).picked_date)
        model_.date_picked(def_.id, c.def->name, value);
}

void PortalWindow::set_tip(Control &c) {
    // A control without a window or with an empty tip gets no tool.
    if (c.hwnd == nullptr || c.values->tip.empty())
        return;
    // The tip window is made once per window, on the first tip: a topmost balloon owned by the
    // window, its width capped at 300 pixels at 96 dpi.
    if (tips_ == nullptr) {
        tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_BALLOON | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, px(300));
    }
    std::wstring text = wide_from_utf8(c.values->tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS has the tip window watch that
    // window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(c.hwnd);
    tool.lpszText = text.data();
    // Deleting first lets a changed tip replace the old tool instead of adding a second tool for
    // the same window.
    SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// --- input ---

void PortalWindow::begin_drag() {
    // A press held during a read and released there too: the drag it began is long over.
    if (replayed_press_already_released())
        return;
    // The press's capture is released so that the system's caption drag, begun by a non-client
    // press on HTCAPTION, can take the mouse and move the whole window.
    ReleaseCapture();
    SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void PortalWindow::drag_or_press(const Control &c) {
    // Dragging needs both the window's drag-anywhere setting and a kind that drags; otherwise the
    // press is an ordinary event.
    if (def_.drag_anywhere && kind_traits(c.def->kind).drags_window)
        begin_drag();
    else
        fire(c, EventKind::LeftButtonDown);
}

} // namespace tv::ui::win32
