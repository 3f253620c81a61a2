// The same property and lifecycle cases against every toolkit implementation: the in-memory one
// that behaviour tests use, and the one the portal runs on: GTK on Linux (under a private Xvfb),
// Win32 in a Windows build (under Wine with a private Xvfb).
#include "core/gbk_convert.h"
#include "platform/fakes/fakes.h"
#include "recording_context.h"
#include "toolkit_test_support.h"
#include "ui/memory/memory_ui.h"

#ifdef _WIN32
#include "ui/win32/win32_ui.h"

#include <chrono>
#include <commctrl.h>
#include <windows.h>
#else
#include "gtk_test_support.h"
#include "ui/gtk/gtk_ui.h"
#include "ui/gtk/widgets/date_box.h"
#include "ui/gtk/widgets/date_text.h"
#include "xvfb_display.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>
#endif

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace tv::ui;
using tv::Context;
using tv::test::record_choice;
using tv::test::stacked_control_at;

// Bound to each window's Created event. The log entry lets tests count creations, as the
// second-load test does when it expects "created alpha" exactly once.
void record_created(Context &ctx, const Event &e) {
    ctx.log.push_back("created " + std::string(e.window));
}
// One entry per Periodic event, so the count of "tick beta" is the number of times beta's timer
// fired.
void record_tick(Context &ctx, const Event &e) {
    ctx.log.push_back("tick " + std::string(e.window));
}
// Bound to alpha's "go" click. It asks for its own window's destruction, then logs whether the
// window still exists at that moment. The destruction test expects "open inside handler", so
// destruction must wait until the handler returns.
void close_own_window(Context &ctx, const Event &e) {
    ctx.ui->request_destroy(e.window);
    ctx.log.push_back(ctx.ui->is_open(e.window) ? "open inside handler" : "gone inside handler");
}

// alpha: a browser under a cover label, a transparent label, a button, an edit box, a date box,
// a stopped timer and a menu. beta: a label and a running timer.
constexpr std::array kAlphaControls = {
    ControlDef{.name = "web", .kind = ControlKind::Browser, .left = 0, .top = 0, .width = 100, .height = 80},
    ControlDef{.name = "cover",
               .kind = ControlKind::Label,
               .left = 0,
               .top = 0,
               .width = 100,
               .height = 80,
               .frame = 3,
               .back_color = rgb(0x000000)},
    ControlDef{.name = "title",
               .kind = ControlKind::TransparentLabel,
               .left = 110,
               .top = 0,
               .width = 80,
               .height = 20,
               .caption = "频道"},
    ControlDef{.name = "go",
               .kind = ControlKind::Button,
               .left = 110,
               .top = 30,
               .width = 64,
               .height = 23,
               .caption = "关闭"},
    ControlDef{.name = "field",
               .kind = ControlKind::EditBox,
               .left = 110,
               .top = 60,
               .width = 25,
               .height = 24,
               .caption = "&",
               .visible = false,
               .frame = 1},
    ControlDef{.name = "day", .kind = ControlKind::DateBox, .left = 0, .top = 90, .width = 152, .height = 24},
    ControlDef{.name = "tick", .kind = ControlKind::Timer, .left = 300, .top = 0, .width = 32, .height = 32},
    ControlDef{.name = "tips", .kind = ControlKind::BalloonTips, .left = 300, .top = 40, .width = 32, .height = 32},
};
// Top first: field over cover over title, go and day, with web last so the browser lies beneath
// the cover. tick and tips are absent, so the reference model never gives them a point.
constexpr std::array<std::string_view, 6> kAlphaStacking = {"field", "cover", "title", "go", "day", "web"};
// Two items share the head "more" and one stands under "other". popup_menu is given a head such as
// "more", and an unknown head throws.
constexpr std::array kAlphaMenu = {
    MenuItemDef{"more", "一", record_choice},
    MenuItemDef{"more", "二", record_choice},
    MenuItemDef{"other", "三", record_choice},
};
// The empty control name binds the window's own Created event. tick has no period in its
// definition, so it logs only after a test sets one.
constexpr std::array kAlphaBindings = {
    Binding{"", EventKind::Created, record_created},
    Binding{"go", EventKind::Clicked, close_own_window},
    Binding{"tick", EventKind::Periodic, record_tick},
};
// 200 by 120 and minimisable but not maximisable. The centring checks derive from this size: on a
// 1024 by 768 screen alpha starts at ((1024-200)/2, (768-120)/2) = (412, 324).
constexpr WindowDef kAlpha{.id = "alpha",
                           .caption = "甲",
                           .width = 200,
                           .height = 120,
                           .background = rgb(0x000080),
                           .minimize_allowed = true,
                           .drag_anywhere = true,
                           .esc_closes = true,
                           .controls = kAlphaControls,
                           .stacking = kAlphaStacking,
                           .menu = kAlphaMenu,
                           .bindings = kAlphaBindings};

// beta's timer has a 20 ms period from the definition, so it ticks as soon as beta loads, without
// any test setting a period.
constexpr std::array kBetaControls = {
    ControlDef{.name = "count",
               .kind = ControlKind::Label,
               .left = 10,
               .top = 10,
               .width = 40,
               .height = 17,
               .caption = "100"},
    ControlDef{.name = "tick",
               .kind = ControlKind::Timer,
               .left = 0,
               .top = 0,
               .width = 32,
               .height = 32,
               .timer_period_ms = 20},
};
// The timer is left out of the stacking, so only the label can take a point in beta.
constexpr std::array<std::string_view, 1> kBetaStacking = {"count"};
constexpr std::array kBetaBindings = {
    Binding{"", EventKind::Created, record_created},
    Binding{"tick", EventKind::Periodic, record_tick},
};
// Maximisable and always on top, unlike alpha. The maximising test relies on this difference: beta
// reaches kMaximised and alpha stays kNormal.
constexpr WindowDef kBeta{.id = "beta",
                          .caption = "乙",
                          .width = 150,
                          .height = 60,
                          .maximize_allowed = true,
                          .always_on_top = true,
                          .shape = Shape::RoundedRectangle,
                          .controls = kBetaControls,
                          .stacking = kBetaStacking,
                          .bindings = kBetaBindings};

// Every toolkit is built from these two definitions, and TearDown closes whichever of them is
// open. A name outside them, such as "gamma", is unknown.
constexpr std::array<const WindowDef *, 2> kCatalogue = {&kAlpha, &kBeta};

// How a test drives one implementation: user input, waiting, and asking what lies at a point.
class Driver {
public:
    // Virtual because the fixture owns each driver through a std::unique_ptr<Driver>.
    virtual ~Driver() = default;
    virtual Ui &ui() = 0;
    // A user's press on a button. Tests read the log right after this returns, so the click's
    // handlers must have run by then.
    virtual void click(std::string_view window, std::string_view control) = 0;
    // The window system's close, not a handler's request_destroy. The exit-routine test relies on
    // it to reach the last-window path.
    virtual void close_by_user(std::string_view window) = 0;
    // Lets time pass until the condition holds; false when it did not within a few seconds.
    virtual bool wait_until(const std::function<bool()> &condition) = 0;
    // Lets the given time pass while messages flow.
    virtual void let_pass(int ms) = 0;
    // Coordinates are relative to the window. An empty string means the point falls on the
    // window's background.
    virtual std::string control_at(std::string_view window, int x, int y) = 0;
    // What the next popup does: choose the item with this caption, or dismiss it (empty).
    virtual void answer_next_popup(std::string item) = 0;
    // What the user or the window manager changes on screen: text typed in an edit box, a date
    // typed in the date box (it keeps the box's time of day), the window dragged, the window
    // minimised, maximised or restored by the window manager.
    virtual void type_text(std::string_view window, std::string_view control, std::string_view utf8) = 0;
    // Only the year, month and day come from the argument; the box's hour, minute and second stay.
    virtual void type_date(std::string_view window, std::string_view control, const tv::DateTime &date) = 0;
    // top_left is the new corner of the window; its size does not change.
    virtual void drag_window(std::string_view window, Point top_left) = 0;
    // state is one of kNormal, kMinimised or kMaximised; the real drivers treat any other value as
    // a restore.
    virtual void window_manager_sets_state(std::string_view window, int state) = 0;
};

// Drives the in-memory toolkit on a virtual clock. Time passes only through advance, so waits are
// deterministic and cost no real time.
class MemoryDriver : public Driver {
public:
    // clock_ and journal_ are declared before ui_, so they are built before ui_ is handed
    // references to them.
    MemoryDriver() : ui_(kCatalogue, clock_, journal_) {}
    Ui &ui() override { return ui_; }
    void click(std::string_view window, std::string_view control) override { ui_.click(window, control); }
    void close_by_user(std::string_view window) override { ui_.close(window); }
    // Advances virtual time in 10 ms steps, at most 500 steps (5 s), checking the condition before
    // each step. For example, beta's 20 ms timer logs its second tick after about four steps.
    bool wait_until(const std::function<bool()> &condition) override {
        for (int i = 0; i < 500 && !condition(); ++i)
            ui_.advance(10);
        return condition();
    }
    void let_pass(int ms) override { ui_.advance(ms); }
    // The in-memory toolkit has no screen to query, so the reference model answers from the
    // definition. Any window name other than "alpha" is taken as beta.
    std::string control_at(std::string_view window, int x, int y) override {
        return stacked_control_at(ui_, window == "alpha" ? kAlpha : kBeta, x, y);
    }
    void answer_next_popup(std::string item) override { ui_.answer_next_popup(std::move(item)); }
    void type_text(std::string_view window, std::string_view control, std::string_view utf8) override {
        ui_.type_text(window, control, utf8);
    }
    // Keeps the box's current time of day. Typing 2020-03-01 into a box holding 2016-02-28
    // 23:58:30 gives 2020-03-01 23:58:30.
    void type_date(std::string_view window, std::string_view control, const tv::DateTime &date) override {
        const tv::DateTime now = ui_.date_value(window, control);
        ui_.pick_date(window, control, tv::DateTime{date.year, date.month, date.day, now.hour, now.minute, now.second});
    }
    void drag_window(std::string_view window, Point top_left) override { ui_.drag_window(window, top_left); }
    void window_manager_sets_state(std::string_view window, int state) override {
        ui_.window_manager_sets_state(window, state);
    }

private:
    // Virtual time that ui_.advance moves; nothing moves it on its own.
    tv::platform::fakes::VirtualClock clock_;
    tv::platform::fakes::Journal journal_;
    MemoryUi ui_;
};

#ifdef _WIN32
// Win32: clicks as BM_CLICK (the button's own press and release), the window system's close as
// WM_CLOSE, popups answered with the keys a user would press in them.
class Win32Driver : public Driver {
public:
    // The assets folder does not exist, so no asset loads.
    Win32Driver() : ui_(kCatalogue, "nonexistent-assets") {}
    // Kills a popup timer that never found its popup, so the callback cannot run later. answering_
    // is cleared so a callback that still arrives returns at once.
    ~Win32Driver() override {
        if (timer_ != 0)
            KillTimer(nullptr, timer_);
        answering_ = nullptr;
    }
    Ui &ui() override { return ui_; }
    // BM_CLICK is sent, not posted, so the button's handlers have run when SendMessageW returns. A
    // name with no window gives a null handle, and nothing happens.
    void click(std::string_view window, std::string_view control) override {
        if (HWND button = ui_.control_window(window, control))
            SendMessageW(button, BM_CLICK, 0, 0);
    }
    // WM_CLOSE is posted, then the queue is pumped, so the close and its handlers have run before
    // the method returns.
    void close_by_user(std::string_view window) override {
        if (HWND w = ui_.toplevel(window))
            PostMessageW(w, WM_CLOSE, 0, 0);
        ui_.pump_messages();
    }
    // Real time with a 5-second deadline. Between checks it pumps the queue, then sleeps up to 5
    // ms or until any input arrives.
    bool wait_until(const std::function<bool()> &condition) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < until) {
            ui_.pump_messages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return condition();
    }
    // The condition is only the passage of time; wait_until keeps pumping while it holds false, so
    // messages flow throughout the wait.
    void let_pass(int ms) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        wait_until([&] { return std::chrono::steady_clock::now() >= until; });
    }
    std::string control_at(std::string_view window, int x, int y) override { return ui_.control_at(window, x, y); }
    // Must be called before popup_menu, because the popup runs its own message loop inside that
    // call and only a timer armed beforehand can act on it.
    void answer_next_popup(std::string item) override {
        // Looks for the popup every 10 ms, then presses Down to the item and Enter, or Esc.
        answer_ = std::move(item);
        // The timer procedure must convert to a plain function pointer, so its lambda captures
        // nothing. It finds the driver through this static.
        answering_ = this;
        // A thread timer with no window and an id chosen by the system. It fires every 10 ms on
        // this thread, including inside the popup's own message loop.
        timer_ = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            Win32Driver *self = answering_;
            // No driver, or no popup yet: the timer stays armed and checks again 10 ms later.
            if (self == nullptr || self->ui_.open_popup() == nullptr)
                return;
            // Killed once the popup is found, so the keys are sent only once.
            KillTimer(nullptr, id);
            self->timer_ = 0;
            HWND owner = self->ui_.popup_owner();
            const auto &items = self->ui_.popup_items();
            // items.size() means "not found". If captions repeat, the last match wins.
            std::size_t index = items.size();
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i] == self->answer_)
                    index = i;
            // The lParam of 1 is a repeat count of one. 0xC0000001 also sets the previous-state
            // and transition bits that mark a key release.
            const auto key = [owner](WPARAM vk) {
                PostMessageW(owner, WM_KEYDOWN, vk, 1);
                PostMessageW(owner, WM_KEYUP, vk, 0xC0000001);
            };
            // An empty caption, or one not in the popup, dismisses it with Escape.
            if (index == items.size()) {
                key(VK_ESCAPE);
                return;
            }
            // Down is pressed index + 1 times, since the first press only highlights the first
            // item. "二" at index 1 takes two presses, then Enter.
            for (std::size_t i = 0; i <= index; ++i)
                key(VK_DOWN);
            key(VK_RETURN);
        });
    }

    void type_text(std::string_view window, std::string_view control, std::string_view utf8) override {
        // What typing does to an edit box: its text changes and it tells its window (EN_CHANGE).
        if (HWND edit = ui_.control_window(window, control)) {
            // The first call, with no buffer, returns how many UTF-16 units are needed. The length
            // is passed explicitly, so no terminator is counted and wide holds exactly the text.
            const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(n), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
            SetWindowTextW(edit, wide.c_str());
        }
    }
    void type_date(std::string_view window, std::string_view control, const tv::DateTime &date) override {
        // The user steps the day, month and year fields: the box keeps its time of day and tells
        // its window with DTN_DATETIMECHANGE, which DTM_SETSYSTEMTIME alone does not send.
        HWND box = ui_.control_window(window, control);
        if (box == nullptr)
            return;
        NMDATETIMECHANGE change{};
        // Reads the current value first, so that the hour, minute and second carry over into the
        // value written back.
        SendMessageW(box, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&change.st));
        change.st.wYear = static_cast<WORD>(date.year);
        change.st.wMonth = static_cast<WORD>(date.month);
        change.st.wDay = static_cast<WORD>(date.day);
        // Sets the control's own value. The notification built next is the one the control would
        // send its parent after a user's edit.
        SendMessageW(box, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&change.st));
        change.nmhdr.hwndFrom = box;
        // The parent's WM_NOTIFY handling identifies the sender from hwndFrom, idFrom and code, so
        // all three are set as the control would set them.
        change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(box));
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.dwFlags = GDT_VALID;
        SendMessageW(GetParent(box), WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
    }
    void drag_window(std::string_view window, Point top_left) override {
        // The move a caption drag ends in, as the window manager makes it (positions in pixels).
        if (HWND w = ui_.toplevel(window)) {
            HDC screen = GetDC(nullptr);
            // Positions are scaled from 96 dpi to the screen's dpi: at 144 dpi, x 40 becomes
            // MulDiv(40, 144, 96) = 60.
            const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
            // SWP_NOSIZE keeps alpha's 200 by 120, as the drag case expects. NOZORDER and
            // NOACTIVATE leave stacking and focus alone.
            SetWindowPos(w, nullptr, MulDiv(top_left.x, dpi, 96), MulDiv(top_left.y, dpi, 96), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    void window_manager_sets_state(std::string_view window, int state) override {
        if (HWND w = ui_.toplevel(window))
            ShowWindow(w, state == kMinimised ? SW_MINIMIZE : state == kMaximised ? SW_MAXIMIZE : SW_RESTORE);
    }

private:
    // The driver whose popup answer is pending, read by the capture-less timer callback.
    static inline Win32Driver *answering_ = nullptr;
    Win32Ui ui_;
    std::string answer_;
    // Id of the armed popup timer; 0 when none is armed.
    UINT_PTR timer_ = 0;
};
#else
// Drives the GTK toolkit on the private display. It emits widget signals and synthesises
// window-manager events itself, because no window manager runs there.
class GtkDriver : public Driver {
public:
    GtkDriver() : ui_(kCatalogue, "/nonexistent-assets") {}
    // The popup timeout captures this, so it is disconnected before the driver goes.
    ~GtkDriver() override { popup_watch_.disconnect(); }
    Ui &ui() override { return ui_; }
    // The dynamic_cast fails for any control that is not a button, and nothing is clicked.
    // clicked() emits the signal synchronously, so handlers have run when it returns.
    void click(std::string_view window, std::string_view control) override {
        if (auto *button = dynamic_cast<Gtk::Button *>(ui_.build_widget(window, control)))
            button->clicked();
    }
    void close_by_user(std::string_view window) override {
        // What the window manager's close does: a delete event.
        if (Gtk::Window *w = ui_.toplevel(window))
            w->close();
        // Pumps so the delete event and the handlers it triggers are processed before the method
        // returns.
        ui_.pump_messages();
    }
    bool wait_until(const std::function<bool()> &condition) override { return tv::test::pump_until(ui_, condition); }
    void let_pass(int ms) override { tv::test::pump_for(ui_, ms); }
    std::string control_at(std::string_view window, int x, int y) override {
        // Showing, hiding and sizing reach the screen in the next layout pass.
        let_pass(50);
        return ui_.control_at(window, x, y);
    }
    // Must be connected before popup_menu is called. Returning true from the slot keeps the
    // timeout running; returning false removes it.
    void answer_next_popup(std::string item) override {
        // Looks for the popup every 10 ms for at most 5 s, then acts on it as the user would.
        auto attempts = std::make_shared<int>(0);
        // The lambda's call operator is const, so a plain captured counter could not be
        // incremented. The shared int gives it a counter that persists from call to call.
        popup_watch_ = Glib::signal_timeout().connect(
            [this, item, attempts] {
                Gtk::Menu *menu = ui_.open_popup();
                if (menu == nullptr)
                    return ++*attempts < 500;
                if (item.empty()) {
                    menu->cancel();
                    return false;
                }
                for (Gtk::Widget *child : menu->get_children()) {
                    auto *entry = dynamic_cast<Gtk::MenuItem *>(child);
                    if (entry != nullptr && entry->get_label() == item) {
                        // With force_deactivate set to true, the menu closes as the item is
                        // activated, the way a user's choice closes it.
                        menu->activate_item(*entry, true);
                        return false;
                    }
                }
                // No item carries that label, so the popup is dismissed, as for an empty answer.
                menu->cancel();
                return false;
            },
            10);
    }

    void type_text(std::string_view window, std::string_view control, std::string_view utf8) override {
        // Setting the field's text is what typing does to it: the same "changed" signal.
        if (auto *entry = dynamic_cast<Gtk::Entry *>(ui_.build_widget(window, control)))
            entry->set_text(std::string(utf8));
    }
    // Only the text of the box's entry is written; the box's value changes through its own
    // handling of that text, as it would after typing.
    void type_date(std::string_view window, std::string_view control, const tv::DateTime &date) override {
        if (auto *box = dynamic_cast<tv::ui::gtk::DateBox *>(ui_.build_widget(window, control)))
            box->field().set_text(tv::ui::gtk::long_date_text(date));
    }
    void drag_window(std::string_view window, Point top_left) override {
        // Without a window manager the move is the window system's own: it reports it back.
        if (Gtk::Window *w = ui_.toplevel(window))
            w->move(top_left.x, top_left.y);
        // Waits so the window system's report of the move reaches the model before the test reads
        // the rectangle.
        let_pass(100);
    }
    void window_manager_sets_state(std::string_view window, int state) override {
        // The private display has no window manager: its report of the new state is made here.
        Gtk::Window *w = ui_.toplevel(window);
        // A window that has not been realised has no GdkWindow, so there is nothing to report a
        // state for.
        if (w == nullptr || !w->get_window())
            return;
        // Both bits are marked changed, so a restore, whose new state is 0, clears minimised and
        // maximised together.
        constexpr auto kFlags = GdkWindowState(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED);
        GdkEvent *event = gdk_event_new(GDK_WINDOW_STATE);
        // The event holds its own reference to the window; gdk_event_free releases it along with
        // the event.
        event->window_state.window = GDK_WINDOW(g_object_ref(w->get_window()->gobj()));
        // Marks the event as sent rather than generated by the display server.
        event->window_state.send_event = TRUE;
        event->window_state.changed_mask = kFlags;
        event->window_state.new_window_state = state == kMinimised   ? GDK_WINDOW_STATE_ICONIFIED
                                               : state == kMaximised ? GDK_WINDOW_STATE_MAXIMIZED
                                                                     : GdkWindowState(0);
        // Dispatched straight into GTK's event handling, so the window's state handlers run before
        // this returns.
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

private:
    GtkUi ui_;
    // Connection of the pending popup timeout, kept so the destructor can disconnect it.
    sigc::connection popup_watch_;
};
#endif

// Memory always builds; exactly one of Gtk and Win32 is the real toolkit of a build, as
// kRealToolkit shows.
enum class Toolkit { Memory, Gtk, Win32 };

#ifdef _WIN32
constexpr Toolkit kRealToolkit = Toolkit::Win32;
#else
constexpr Toolkit kRealToolkit = Toolkit::Gtk;
#endif

// Gives readable parameter suffixes in test names, for example UiConformance ending in /Memory or
// /Gtk.
const char *toolkit_name(Toolkit toolkit) {
    return toolkit == Toolkit::Memory ? "Memory" : toolkit == Toolkit::Gtk ? "Gtk" : "Win32";
}

// One toolkit under test, with the handlers' context set; the windows it leaves open are closed
// so the next test's display is clean. Params: Toolkit, or a tuple that starts with one.
template <typename Param> class ToolkitTest : public ::testing::TestWithParam<Param> {
protected:
    // if constexpr picks the branch at compile time, so std::get<0> is compiled only when Param is
    // a tuple.
    static Toolkit toolkit() {
        if constexpr (std::is_same_v<Param, Toolkit>)
            return ToolkitTest::GetParam();
        else
            return std::get<0>(ToolkitTest::GetParam());
    }
    // A real toolkit gets its own driver. Without a usable display, GTEST_SKIP leaves driver_
    // null, and TearDown checks for that.
    void SetUp() override {
        if (toolkit() != Toolkit::Memory) {
#ifdef _WIN32
            driver_ = std::make_unique<Win32Driver>();
#else
            std::string why_not;
            if (!tv::test::gtk_test_display(why_not))
                GTEST_SKIP() << "no display for GTK: " << why_not;
            driver_ = std::make_unique<GtkDriver>();
#endif
        } else {
            driver_ = std::make_unique<MemoryDriver>();
        }
        // Set before any window loads, so Created handlers and close_own_window can already reach
        // the Ui through the context.
        ctx_.ui = &ui();
        ui().set_context(ctx_);
        // The exit routine only counts calls, so a test can check the program ended once without
        // the process ending.
        ui().set_exit_routine([this] { ++exits_; });
    }
    // Closes every catalogue window still open so the next test starts with none, then gives the
    // driver a zero-length turn to act on the requests.
    void TearDown() override {
        if (driver_) {
            tv::test::close_open_windows(ui(), kCatalogue);
            driver_->let_pass(0);
        }
    }

    // Valid only after SetUp has created driver_.
    Ui &ui() {
        return driver_->ui();
    }
    int count(const std::string &entry) const {
        return ctx_.count(entry);
    }

    std::unique_ptr<Driver> driver_;
    Context ctx_;
    // How many times the Ui ran its exit routine.
    int exits_ = 0;
};

using UiConformance = ToolkitTest<Toolkit>;

// Captions are compared through tv::gbk, the form text() gives them in. alpha's timer has no
// period in its definition and reads 0, while beta's reads 20.
TEST_P(UiConformance, ControlsStartWithTheirDefinitionValues) {
    ui().load_window("alpha");
    ui().load_window("beta");
    EXPECT_EQ(ui().text("alpha", "title"), tv::gbk("频道"));
    EXPECT_EQ(ui().text("alpha", "go"), tv::gbk("关闭"));
    EXPECT_EQ(ui().text("alpha", "field"), "&") << "a hidden edit box still holds its text";
    EXPECT_FALSE(ui().visible("alpha", "field"));
    EXPECT_TRUE(ui().visible("alpha", "cover"));
    EXPECT_EQ(ui().width("alpha", "web"), 100);
    EXPECT_EQ(ui().height("alpha", "web"), 80);
    EXPECT_EQ(ui().timer_period("alpha", "tick"), 0);
    EXPECT_EQ(ui().timer_period("beta", "tick"), 20);
    EXPECT_TRUE(ui().address("alpha", "web").empty());
    EXPECT_TRUE(ui().window_visible("alpha"));
    EXPECT_TRUE(ui().always_on_top("beta"));
    EXPECT_FALSE(ui().always_on_top("alpha"));
}

// The same text goes into a label, a transparent label, a button and an edit box, and each must
// read it back unchanged. The date is the leap day 2016-02-29.
TEST_P(UiConformance, PropertiesReadBackWhatWasSet) {
    ui().load_window("alpha");
    for (std::string_view control : {"title", "go", "field", "cover"}) {
        ui().set_text("alpha", control, tv::gbk("新的文字"));
        EXPECT_EQ(ui().text("alpha", control), tv::gbk("新的文字")) << control;
    }
    ui().set_visible("alpha", "cover", false);
    ui().set_visible("alpha", "field", true);
    EXPECT_FALSE(ui().visible("alpha", "cover"));
    EXPECT_TRUE(ui().visible("alpha", "field"));

    ui().set_width("alpha", "web", 190);
    ui().set_height("alpha", "web", 115);
    EXPECT_EQ(ui().width("alpha", "web"), 190);
    EXPECT_EQ(ui().height("alpha", "web"), 115);

    ui().set_timer_period("alpha", "tick", 1000);
    EXPECT_EQ(ui().timer_period("alpha", "tick"), 1000);
    ui().set_timer_period("alpha", "tick", 0);
    EXPECT_EQ(ui().timer_period("alpha", "tick"), 0);

    const tv::DateTime moment{2016, 2, 29, 23, 58, 30};
    ui().set_date_value("alpha", "day", moment);
    EXPECT_EQ(ui().date_value("alpha", "day"), moment) << "the date box keeps the time of day";

    ui().set_always_on_top("alpha", true);
    EXPECT_TRUE(ui().always_on_top("alpha"));
}

// The refused addresses include a file path, a script address, one that is only ampersands, and an
// empty one.
TEST_P(UiConformance, BrowserAddressReadsBackEvenWhenRefused) {
    ui().load_window("alpha");
    // Web addresses load; anything else is refused, yet the address reads as it was set.
    for (const char *address : {"http://127.0.0.1:9/a&b&c&", "file:///etc/passwd", "javascript:alert(1)", "&&&", ""}) {
        ui().set_address("alpha", "web", address);
        EXPECT_EQ(ui().address("alpha", "web"), address);
    }
}

// Every write goes to a window that was never loaded. None of them may survive the later load,
// which must start from the definition.
TEST_P(UiConformance, ClosedWindowIgnoresWritesAndReadsDefaults) {
    ui().set_text("alpha", "title", "x");
    ui().set_visible("alpha", "cover", true);
    ui().set_width("alpha", "web", 5);
    EXPECT_FALSE(ui().is_open("alpha"));
    EXPECT_EQ(ui().text("alpha", "title"), "");
    EXPECT_FALSE(ui().visible("alpha", "cover"));
    EXPECT_EQ(ui().width("alpha", "web"), 0);
    EXPECT_FALSE(ui().window_visible("alpha"));

    ui().load_window("alpha");
    EXPECT_EQ(ui().text("alpha", "title"), tv::gbk("频道")) << "a new window starts from its definition";
}

// After the move to 300 by 100, kCentred recentres using the new size: on a 1024 by 768 screen
// that is (362, 334). The state then reads kNormal, so centring is not kept as a lasting state.
TEST_P(UiConformance, WindowStartsCentredAndMoves) {
    ui().load_window("alpha");
    const Size screen = ui().screen_size();
    EXPECT_EQ(ui().window_rect("alpha"), (Rect{(screen.width - 200) / 2, (screen.height - 120) / 2, 200, 120}));
    ui().move_window("alpha", Rect{10, 20, 300, 100});
    EXPECT_EQ(ui().window_rect("alpha"), (Rect{10, 20, 300, 100}));
    ui().set_window_state("alpha", kCentred);
    EXPECT_EQ(ui().window_rect("alpha"), (Rect{(screen.width - 300) / 2, (screen.height - 100) / 2, 300, 100}));
    EXPECT_EQ(ui().window_state("alpha"), kNormal);
}

// A minimise asked of a hidden window is refused and leaves kNormal; the same request succeeds
// once the window is shown.
TEST_P(UiConformance, MinimisingNeedsAVisibleWindow) {
    ui().load_window("alpha");
    ui().set_window_visible("alpha", false);
    ui().set_window_state("alpha", kMinimised);
    EXPECT_EQ(ui().window_state("alpha"), kNormal);
    ui().set_window_visible("alpha", true);
    ui().set_window_state("alpha", kMinimised);
    EXPECT_EQ(ui().window_state("alpha"), kMinimised);
}

// Loading a window that is already open must not create it again, and it brings a minimised window
// back to kNormal.
TEST_P(UiConformance, SecondLoadRestoresInsteadOfCreating) {
    ui().load_window("alpha");
    ui().set_window_state("alpha", kMinimised);
    ui().load_window("alpha");
    EXPECT_EQ(count("created alpha"), 1);
    EXPECT_EQ(ui().window_state("alpha"), kNormal);
}

// "open inside handler" shows that request_destroy only schedules the destruction; alpha is gone
// once the click returns. The exit routine does not run, because beta remains.
TEST_P(UiConformance, DestructionRequestedInAHandlerHappensAfterItReturns) {
    ui().load_window("alpha");
    ui().load_window("beta");
    driver_->click("alpha", "go");
    EXPECT_EQ(count("open inside handler"), 1);
    EXPECT_FALSE(ui().is_open("alpha"));
    EXPECT_EQ(exits_, 0) << "beta is still open";
}

// The exit routine runs exactly once, when the last window closes. run() and a later pump must not
// run it again.
TEST_P(UiConformance, ProgramEndsWithTheLastWindowAndExitRoutineRunsOnce) {
    ui().load_window("alpha");
    ui().load_window("beta");
    driver_->close_by_user("alpha");
    EXPECT_FALSE(ui().is_open("alpha"));
    EXPECT_EQ(exits_, 0);
    driver_->close_by_user("beta");
    EXPECT_FALSE(ui().is_open("beta"));
    EXPECT_EQ(exits_, 1);
    ui().run(); // returns at once: the program has ended
    ui().pump_messages();
    EXPECT_EQ(exits_, 1);
}

// Stopped, beta's 20 ms timer would otherwise log about five more ticks in 100 ms. alpha is loaded
// before beta closes so the program does not end, and no ticks may follow beta's close.
TEST_P(UiConformance, TimersTickUntilStoppedAndNotAfterTheirWindowIsGone) {
    ui().load_window("beta");
    ASSERT_TRUE(driver_->wait_until([&] { return count("tick beta") >= 2; }));
    ui().set_timer_period("beta", "tick", 0);
    const int ticks = count("tick beta");
    driver_->let_pass(100);
    EXPECT_EQ(count("tick beta"), ticks) << "a period of 0 stops the timer";

    ui().set_timer_period("beta", "tick", 20);
    ASSERT_TRUE(driver_->wait_until([&] { return count("tick beta") > ticks; }));
    ui().load_window("alpha"); // keeps the program alive
    driver_->close_by_user("beta");
    const int at_close = count("tick beta");
    driver_->let_pass(100);
    EXPECT_EQ(count("tick beta"), at_close);
}

// The first check requires the message to name both parts, as "alpha/nothing". The later checks
// cover an unknown window, another window's control, an unknown timer and an unknown menu head.
TEST_P(UiConformance, UnknownNamesThrowNamingWindowAndControl) {
    try {
        ui().text("alpha", "nothing");
        FAIL() << "no exception";
    } catch (const UnknownName &e) {
        EXPECT_NE(std::string(e.what()).find("alpha/nothing"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ui().load_window("gamma"), UnknownName);
    EXPECT_THROW(ui().set_visible("beta", "web", true), UnknownName) << "web is alpha's, not beta's";
    ui().load_window("alpha");
    EXPECT_THROW(ui().set_timer_period("alpha", "tock", 10), UnknownName);
    EXPECT_THROW(ui().popup_menu("alpha", "nohead", Point{}), UnknownName);
}

// The changes accumulate, each case building on the ones before it. The point (50, 40) lies in
// both web and cover, which span 0 to 99 by 0 to 79. The point (195, 75) lies right of every
// control.
TEST_P(UiConformance, StackingDecidesWhichControlTakesAPoint) {
    ui().load_window("alpha");
    struct Case {
        const char *step;
        std::function<void()> change;
        int x, y;
        const char *expected;
    };
    const Case cases[] = {
        {"cover lies over the browser", [] {}, 50, 40, "cover"},
        {"a button beside them", [] {}, 130, 40, "go"},
        {"the background between controls", [] {}, 195, 75, ""},
        {"a browser shown again stays beneath the cover",
         [&] {
             ui().set_visible("alpha", "web", false);
             ui().set_visible("alpha", "web", true);
         },
         50, 40, "cover"},
        {"hiding the cover reveals the browser", [&] { ui().set_visible("alpha", "cover", false); }, 50, 40, "web"},
        {"a widened browser reaches further", [&] { ui().set_width("alpha", "web", 200); }, 150, 70, "web"},
        {"a shown edit box lies over everything", [&] { ui().set_visible("alpha", "field", true); }, 115, 65, "field"},
        {"nothing where everything is hidden",
         [&] {
             ui().set_visible("alpha", "web", false);
             ui().set_visible("alpha", "field", false);
         },
         50, 40, ""},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(driver_->control_at("alpha", c.x, c.y), c.expected) << c.step;
    }
}

// The answer is armed before popup_menu, and "chose 二" is the log's last entry when popup_menu
// returns. The second popup is dismissed, so no handler runs and the log does not grow.
TEST_P(UiConformance, ChosenPopupItemRunsAfterThePopupIsGone) {
    ui().load_window("alpha");
    driver_->answer_next_popup("二");
    ui().popup_menu("alpha", "more", Point{300, 200});
    EXPECT_EQ(ctx_.log.back(), "chose 二");

    driver_->answer_next_popup("");
    const std::size_t entries = ctx_.log.size();
    ui().popup_menu("alpha", "more", Point{300, 200});
    EXPECT_EQ(ctx_.log.size(), entries) << "dismissing does nothing";
}

// Each window is loaded and asked to maximise; the wait lets any state the window system reports
// back arrive before the read.
TEST_P(UiConformance, MaximisingOnlyWhereTheDefinitionAllowsIt) {
    // alpha may be minimised but not maximised; beta may be maximised.
    const struct {
        const char *window;
        int expected;
    } cases[] = {{"alpha", kNormal}, {"beta", kMaximised}};
    for (const auto &c : cases) {
        ui().load_window(c.window);
        ui().set_window_state(c.window, kMaximised);
        driver_->let_pass(50); // what the window system reports back has arrived
        EXPECT_EQ(ui().window_state(c.window), c.expected) << c.window;
    }
}

// What the user or the window manager changes on screen reaches the model through its write-back
// entry points, and reads back through the seam like any value a handler set.
TEST_P(UiConformance, WhatTheUserAndTheWindowManagerChangeReadsBack) {
    // The edit box is shown and the date set to 2016-02-28 23:58:30 first, so typed text can reach
    // the field and the typed date has a time of day to keep.
    ui().load_window("alpha");
    ui().load_window("beta");
    ui().set_visible("alpha", "field", true);
    ui().set_date_value("alpha", "day", tv::DateTime{2016, 2, 28, 23, 58, 30});
    driver_->let_pass(50);
    const Size screen = ui().screen_size();
    const struct {
        const char *step;
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        {"text typed in an edit box", [&] { driver_->type_text("alpha", "field", "写了 7"); },
         [&] { EXPECT_EQ(ui().text("alpha", "field"), tv::gbk("写了 7")); }},
        {"a date typed in the date box keeps the time of day",
         [&] {
             driver_->type_date("alpha", "day", tv::DateTime{2020, 3, 1, 0, 0, 0});
         },
         [&] {
             EXPECT_EQ(ui().date_value("alpha", "day"), (tv::DateTime{2020, 3, 1, 23, 58, 30}));
         }},
        {"the window dragged keeps its size",
         [&] {
             driver_->drag_window("alpha", Point{40, 50});
         },
         [&] {
             EXPECT_EQ(ui().window_rect("alpha"), (Rect{40, 50, 200, 120}));
         }},
        {"minimised by the window manager", [&] { driver_->window_manager_sets_state("alpha", kMinimised); },
         [&] { EXPECT_EQ(ui().window_state("alpha"), kMinimised); }},
        {"restored by the window manager", [&] { driver_->window_manager_sets_state("alpha", kNormal); },
         [&] { EXPECT_EQ(ui().window_state("alpha"), kNormal); }},
        {"maximised by the window manager", [&] { driver_->window_manager_sets_state("beta", kMaximised); },
         [&] {
             EXPECT_EQ(ui().window_state("beta"), kMaximised);
             EXPECT_EQ(ui().window_rect("beta"), (Rect{(screen.width - 150) / 2, (screen.height - 60) / 2, 150, 60}))
                 << "the rectangle is the one handlers set; maximising does not change it";
         }},
    };
    // Cases run in order on the same windows: alpha is minimised and then restored by the window
    // manager before beta is maximised. SCOPED_TRACE names the failing step.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        c.act();
        driver_->let_pass(50);
        c.check();
    }
    // Handlers' writes still win afterwards: the write-backs left the model's rules in place.
    ui().set_text("alpha", "field", "x");
    EXPECT_EQ(ui().text("alpha", "field"), "x");
}

// Runs every UiConformance case twice, on the in-memory toolkit and on the real one of this build.
INSTANTIATE_TEST_SUITE_P(Toolkits, UiConformance, ::testing::Values(Toolkit::Memory, kRealToolkit),
                         [](const auto &info) { return toolkit_name(info.param); });

// Every property of alpha and its controls, read in every state a window can be in, and written
// there: an open window (shown or not, minimised or not, whatever was refused it) keeps what was
// written; a window never opened or closed reads defaults and ignores writes, and a window opened
// again starts from its definition.

// What alpha's own properties read; rect nullopt: centred, as at creation.
struct WindowReading {
    bool open, visible;
    int state;
    bool on_top;
    // nullopt stands for the centred rectangle of a new window, which depends on the screen size.
    std::optional<Rect> rect;
};

// What alpha's controls read: title's text, cover's visibility, web's width, height and address,
// tick's period, day's date (nullopt: the creation time, so anything but what was written).
struct ControlReading {
    std::string text;
    bool visible;
    int width, height;
    std::string address;
    int period;
    // nullopt when the box holds its creation time, which the test cannot know ahead.
    std::optional<tv::DateTime> date;
};

// What a window that is not open reads: empty text, not visible, zero sizes and period, and a
// default DateTime.
const ControlReading kDefaults{"", false, 0, 0, "", 0, tv::DateTime{}};
// alpha as its definition builds it: title's caption, a visible cover, web at 100 by 80, no
// address and a stopped timer.
const ControlReading kDefined{tv::gbk("频道"), true, 100, 80, "", 0, std::nullopt};
// Every field of the second write differs from the first, so each read shows which write it saw.
// Visibility alternates from false to true.
const ControlReading kFirstWrite{
    tv::gbk("写入"), false, 150, 60, "http://127.0.0.1:9/a", 500, tv::DateTime{2016, 2, 29, 23, 58, 30}};
const ControlReading kSecondWrite{
    tv::gbk("再写"), true, 120, 70, "http://127.0.0.1:9/b", 250, tv::DateTime{2020, 1, 1, 6, 30, 0}};
// Both rectangles keep the defined 200 by 120 and differ only in position.
constexpr Rect kFirstRect{10, 20, 200, 120};
constexpr Rect kSecondRect{30, 40, 200, 120};

// The date is dereferenced, so this takes only readings that carry a date, as both write sets do.
void write_controls(Ui &ui, const ControlReading &values) {
    ui.set_text("alpha", "title", values.text);
    ui.set_visible("alpha", "cover", values.visible);
    ui.set_width("alpha", "web", values.width);
    ui.set_height("alpha", "web", values.height);
    ui.set_address("alpha", "web", values.address);
    ui.set_timer_period("alpha", "tick", values.period);
    ui.set_date_value("alpha", "day", *values.date);
}

// Opens alpha and writes the first values: moved, on top, controls changed.
void open_and_write(Ui &ui) {
    // The window is moved and set on top before the controls are written, so each state starts
    // with every property changed from its definition.
    ui.load_window("alpha");
    ui.move_window("alpha", kFirstRect);
    ui.set_always_on_top("alpha", true);
    write_controls(ui, kFirstWrite);
}

struct StateCase {
    const char *name;
    std::function<void(Ui &)> enter;
    WindowReading window;
    ControlReading controls;
};

// The test parameter indexes this table, and each case's enter runs on a freshly built Ui.
// OpenedAgain must read as the definition again: not on top, centred, and without the written
// values.
const StateCase kStateCases[] = {
    {"NeverOpened", [](Ui &) {}, {false, false, kNormal, false, Rect{}}, kDefaults},
    {"Open", open_and_write, {true, true, kNormal, true, kFirstRect}, kFirstWrite},
    {"Hidden",
     [](Ui &ui) {
         open_and_write(ui);
         ui.set_window_visible("alpha", false);
     },
     {true, false, kNormal, true, kFirstRect},
     kFirstWrite},
    {"ShownAgain",
     [](Ui &ui) {
         open_and_write(ui);
         ui.set_window_visible("alpha", false);
         ui.set_window_visible("alpha", true);
     },
     {true, true, kNormal, true, kFirstRect},
     kFirstWrite},
    {"Minimised",
     [](Ui &ui) {
         open_and_write(ui);
         ui.set_window_state("alpha", kMinimised);
     },
     {true, true, kMinimised, true, kFirstRect},
     kFirstWrite},
    {"MaximisingRefused",
     [](Ui &ui) {
         open_and_write(ui);
         ui.set_window_state("alpha", kMaximised);
     },
     {true, true, kNormal, true, kFirstRect},
     kFirstWrite},
    {"MinimisingRefusedWhileHidden",
     [](Ui &ui) {
         open_and_write(ui);
         ui.set_window_visible("alpha", false);
         ui.set_window_state("alpha", kMinimised);
     },
     {true, false, kNormal, true, kFirstRect},
     kFirstWrite},
    {"Closed",
     [](Ui &ui) {
         open_and_write(ui);
         ui.request_destroy("alpha");
     },
     {false, false, kNormal, false, Rect{}},
     kDefaults},
    {"OpenedAgain",
     [](Ui &ui) {
         open_and_write(ui);
         ui.request_destroy("alpha");
         ui.load_window("alpha");
     },
     {true, true, kNormal, false, std::nullopt},
     kDefined},
};

class WindowStateConformance : public ToolkitTest<std::tuple<Toolkit, int>> {
protected:
    // The second element of the parameter tuple picks the state case.
    const StateCase &state() const { return kStateCases[std::get<1>(GetParam())]; }

    void expect_window(const WindowReading &expected) {
        EXPECT_EQ(ui().is_open("alpha"), expected.open);
        EXPECT_EQ(ui().window_visible("alpha"), expected.visible);
        EXPECT_EQ(ui().window_state("alpha"), expected.state);
        EXPECT_EQ(ui().always_on_top("alpha"), expected.on_top);
        const Size screen = ui().screen_size();
        // A reading without a rectangle expects alpha centred at 200 by 120 on the current screen.
        EXPECT_EQ(ui().window_rect("alpha"),
                  expected.rect.value_or(Rect{(screen.width - 200) / 2, (screen.height - 120) / 2, 200, 120}));
    }
    void expect_controls(const ControlReading &expected) {
        EXPECT_EQ(ui().text("alpha", "title"), expected.text);
        EXPECT_EQ(ui().visible("alpha", "cover"), expected.visible);
        EXPECT_EQ(ui().width("alpha", "web"), expected.width);
        EXPECT_EQ(ui().height("alpha", "web"), expected.height);
        EXPECT_EQ(ui().address("alpha", "web"), expected.address);
        EXPECT_EQ(ui().timer_period("alpha", "tick"), expected.period);
        // The creation time is unknown, so a box that should hold it only has to differ from the
        // first write's date.
        if (expected.date)
            EXPECT_EQ(ui().date_value("alpha", "day"), *expected.date);
        else
            EXPECT_NE(ui().date_value("alpha", "day"), *kFirstWrite.date);
    }
};

TEST_P(WindowStateConformance, EveryPropertyReadsAndTakesWritesAsTheStateAllows) {
    // Enter the state, check what it reads, then write the second values and check again.
    state().enter(ui());
    driver_->let_pass(50); // what the window system reports back has arrived
    {
        SCOPED_TRACE("on entering the state");
        expect_window(state().window);
        expect_controls(state().controls);
    }

    ui().move_window("alpha", kSecondRect);
    ui().set_always_on_top("alpha", true);
    write_controls(ui(), kSecondWrite);
    driver_->let_pass(50);
    SCOPED_TRACE("after writing in the state");
    WindowReading window = state().window;
    // Only an open window takes the new rectangle and the on-top flag. Its visibility and state
    // stay those of the case, since these writes do not touch them.
    if (window.open) {
        window.rect = kSecondRect;
        window.on_top = true;
    }
    expect_window(window);
    // An open window shows the second write, whatever its state; a closed or never-opened window
    // still reads defaults.
    expect_controls(window.open ? kSecondWrite : kDefaults);
}

// Two toolkits times nine state cases gives eighteen tests, named like "Memory_Closed" from the
// toolkit and the case name.
INSTANTIATE_TEST_SUITE_P(Toolkits, WindowStateConformance,
                         ::testing::Combine(::testing::Values(Toolkit::Memory, kRealToolkit),
                                            ::testing::Range(0, static_cast<int>(std::size(kStateCases)))),
                         [](const auto &info) {
                             return std::string(toolkit_name(std::get<0>(info.param))) + "_" +
                                    kStateCases[std::get<1>(info.param)].name;
                         });

} // namespace
