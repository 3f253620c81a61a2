#pragma once
// The in-memory toolkit: the shared state model with nothing to draw, a virtual clock for timers,
// and events injected by name. Behaviour tests drive the whole program headless through it.
#include "platform/fakes/fakes.h"
#include "ui/model/modelled_ui.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tv::ui {

class MemoryUi : public ModelledUi {
public:
    MemoryUi(std::span<const WindowDef *const> catalogue, platform::fakes::VirtualClock &clock,
             platform::fakes::Journal &journal);

    // Ui (the properties are the model's: see ModelledUi)
    void load_window(std::string_view window) override;
    void run() override;
    void pump_messages() override;
    void wait_for(const std::function<void()> &work) override;
    void popup_menu(std::string_view window, std::string_view head, Point at) override;
    Point mouse_position() const override { return mouse_; }
    Size screen_size() const override { return screen_; }
    void set_control_look(int scheme) override;
    void add_balloon_tip(std::string_view window, std::string_view tips, std::string_view control,
                         std::string_view gbk_text) override;

    // --- test driving ---
    void set_screen_size(Size size) { screen_ = size; }
    void set_mouse_position(Point p) { mouse_ = p; }
    // User input, delivered at once as the message loop would. Input the control's kind does not
    // raise (KindTraits::events: a click on a label) throws std::logic_error.
    void click(std::string_view window, std::string_view control);
    void press(std::string_view window, std::string_view control);
    void focus(std::string_view window, std::string_view control);
    // The user closes a window (Esc, the system): a destruction request, also during a wait
    // (from a fake download's responder), where it stops the close token at once.
    void close(std::string_view window);
    // What the user or the window manager changes on screen, written back through the model's
    // entry points as the GTK toolkit does: typed text (UTF-8) in an edit box, a date picked in
    // the date box, a window dragged to a new top-left corner, a window minimised, maximised or
    // restored by the window manager.
    void type_text(std::string_view window, std::string_view control, std::string_view utf8_text);
    void pick_date(std::string_view window, std::string_view control, const DateTime &value);
    void drag_window(std::string_view window, Point top_left);
    void window_manager_sets_state(std::string_view window, int state);
    // Input that waits in the queue until the next message pass.
    void post_click(std::string_view window, std::string_view control);
    // What the next popup does: choose an item by caption (UTF-8), or dismiss it (empty).
    void answer_next_popup(std::string item) { popup_answers_.push_back(std::move(item)); }
    // Moves virtual time on, firing due timers as the message loop would.
    void advance(std::int64_t ms);

    struct PopupShown {
        std::string window, head;
        Point at;
        std::vector<std::string> items; // UTF-8 captions in order
    };
    const std::vector<PopupShown> &popups() const { return popups_; }
    struct TipAttached {
        std::string window, control;
        Text text;
    };
    const std::vector<TipAttached> &tips() const { return tips_; }
    int control_look() const { return control_look_; }

private:
    void render(std::string_view window, std::string_view control, Property changed) override;
    void destroy_now(std::string_view window);
    void raise_checked(std::string_view window, std::string_view control, EventKind kind) const;
    void start_timer(std::string_view window, std::string_view control, int period);
    bool fire_due_timers();

    platform::fakes::VirtualClock &clock_;
    platform::fakes::Journal &journal_;
    // When each running timer of the open windows is due next, in virtual milliseconds.
    std::map<std::pair<std::string, std::string>, std::int64_t, std::less<>> due_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::string> popup_answers_;
    std::vector<PopupShown> popups_;
    std::vector<TipAttached> tips_;
    Size screen_{1024, 768};
    Point mouse_{0, 0};
    int control_look_ = 0;
};

} // namespace tv::ui
