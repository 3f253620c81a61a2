#pragma once
// One open window of the model shown with Win32: a borderless (optionally rounded) popup with a
// child window per control of its definition, placed, sized, coloured and stacked as defined; the
// events of its controls go to the router, and what the user or the window system changes on
// screen (typed text, a picked date, a move, minimising) goes to the model's write-back entry
// points. Every property of a control is shown through apply(), when the control is built and
// at every later change.
// Positions and sizes of the definitions are at 96 dots per inch and are scaled to the window's
// monitor (per-monitor DPI awareness).
#include "ui/event_router.h"
#include "ui/focus_direction.h"
#include "ui/model/ui_model.h"
#include "ui/win32/browser_host.h"
#include "ui/win32/control.h"
#include "ui/win32/control_paint.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/input_source.h"
#include "ui/win32/key_routing.h"
#include "ui/win32/kinds/kind_view.h"
#include "ui/win32/popup_frame.h"
#include "ui/win32/wic_image.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace tv::ui::win32 {

// The popup menu being shown: its items and, when the window defines a menu look, its colours and
// font (the items are then painted by the owner window).
struct PopupLook {
    std::vector<std::wstring> items;
    std::span<const Color> colors;
    FontHandle font;
    PopupFrame frame;             // its menu null when the look gives no border colour
    HWND framed_window = nullptr; // the menu window while it is up and framed
};

// What the windows of one toolkit share.
struct Shared {
    std::filesystem::path assets_dir;
    const ControlLook *look = nullptr; // the control look chosen, or none
    std::map<Pointer, Icon> pointers;
    PopupLook popup;
    BrowserHost::Report report;            // the Diagnostics seam, for the browser's one line
    AssetProblems problems;                // our own pictures, icons and pointers that fail to load
    InputSource input = InputSource::None; // of the input message being dispatched
};

class PortalWindow final : private KindHost {
public:
    PortalWindow(OpenWindow &record, UiModel &model, EventRouter &router, Shared &shared);
    ~PortalWindow();
    PortalWindow(const PortalWindow &) = delete;
    PortalWindow &operator=(const PortalWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    const WindowDef &def() const { return def_; }
    // Shows a change of the window's own values (control empty) or of a control's.
    void render(std::string_view control, Property changed);
    // Puts the window on screen once its created handler is done.
    void show();
    void activate();
    // The window is being destroyed: its timers stop and it leaves the screen at once.
    void retire();
    void ask_to_close();
    // Tab and Shift+Tab: the next shown control that takes the focus, in the definition's order.
    void move_focus(bool forward) override;
    // What a key message made in this window meets (portal_window_keys.cpp): whether Esc closes
    // the window, whether a button has the focus, and the page that holds the focus, if one does.
    KeyTarget key_target(MSG &msg);
    // The arrow keys: the control that way from the focused one, if any.
    void move_focus_toward(Direction direction);
    // Enter on the focused button: its click.
    void click_focused();
    // The focus of a window that goes to the background is kept and given back to the same
    // control when it comes to the front again (the system would leave it on the window itself,
    // outside the tab order); a window that never had it starts on its first control.
    void keep_focus();
    void give_back_focus();
    void focus_first_control();
    void hide_focus_cues();
    void show_focus_cues();
    void set_ui_state(WPARAM change);
    void redraw_all();

    // Inspection: the control whose window takes a press at (x, y), empty for the background;
    // a control's own window, or null.
    std::string control_at(int x, int y) const;
    HWND control_window(std::string_view name) const;

    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK painted_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK control_subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                             DWORD_PTR self);

private:
    // What the controls' kinds are offered (kinds/kind_view.h).
    int px(int v) const override { return MulDiv(v, dpi_, 96); }
    const ControlLook *control_look() const override { return shared_.look; }
    void fire(const Control &c, EventKind kind) override;
    void drag_or_press(const Control &c) override;
    void repaint(const Control &c) override;
    void text_typed(const Control &c, std::wstring_view typed) override;
    void date_picked(const Control &c, const DateTime &value) override;
    const BrowserHost::Report &browser_report() const override { return shared_.report; }

    // While one lives, the model's values are being shown: what the window system reports meanwhile
    // (a move, a typed text) is the model's already and is not written back.
    class Rendering {
    public:
        explicit Rendering(int &depth) : depth_(depth) { ++depth_; }
        ~Rendering() { --depth_; }
        Rendering(const Rendering &) = delete;
        Rendering &operator=(const Rendering &) = delete;

    private:
        int &depth_;
    };
    static constexpr UINT_PTR kAnimationTimer = 0x10000; // + control id: a picture box's next frame
    // Of the few seconds Windows gives a program at the session's end, what the page view's files
    // may take to be let go.
    static constexpr int kEndSessionPatienceMs = 2000;

    // The messages (portal_window_messages.cpp): of the window, one handler each; of its painted
    // controls; of the system's controls it subclasses.
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_paint();
    LRESULT on_background_press();
    LRESULT on_activate(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_command(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_notify(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_control_color(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_move(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_size(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_end_session(bool ending);
    LRESULT on_dpi_changed(int dpi, const RECT &suggested);
    LRESULT on_painted(Control &c, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_paint_control(Control &c);
    bool set_pointer(const Control &c);
    LRESULT on_subclassed(Control &c, UINT message, WPARAM wparam, LPARAM lparam);
    int logical(int v) const { return MulDiv(v, 96, dpi_); }
    void create_controls();
    void create_control(Control &c);
    // Shows one property of a control from the model: the one apply path.
    void apply(Control &c, Property property);
    void make_fonts();
    void layout_controls();
    void restack();
    void place(const Rect &rect);
    void shape();
    void apply_state();
    void arm_timer(Control &c);
    void on_timer(UINT_PTR id);
    void describe(Control &c);
    void set_tip(Control &c);
    void begin_drag();
    void paint_window_background(HDC dc, const RECT &area);
    void paint_control(HDC dc, const Control &c);
    void paint_beneath(HDC dc, const Control &c);
    void paint_edge(Control &c);
    LRESULT on_draw_item(const DRAWITEMSTRUCT &item);
    LRESULT on_measure_item(MEASUREITEMSTRUCT &item);
    Control *by_id(UINT id);
    Control *by_hwnd(HWND hwnd);
    void load_icons();
    void load_pictures();

    const WindowDef &def_;
    const OpenWindow &record_; // the model's; not read once retired
    UiModel &model_;
    EventRouter &router_;
    Shared &shared_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    std::map<std::string, std::unique_ptr<Control>, std::less<>> controls_;
    std::vector<Control *> bottom_to_top_; // the controls with a look
    Picture background_;
    Icon big_icon_, small_icon_;
    HWND tips_ = nullptr;
    RECT placed_{};             // the rectangle last given to the window system, in pixels
    HWND kept_focus_ = nullptr; // the control (or the page's window) that had the focus
    bool retired_ = false;
    int rendering_ = 0; // the Rendering scopes alive
};

} // namespace tv::ui::win32
