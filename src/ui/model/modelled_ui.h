#pragma once
// The part of the seam every toolkit shares word for word, and the contract a toolkit is written
// against:
// - Every property read and write goes to the one UiModel, so the reads cannot differ between
//   toolkits (they are final here), and a write the model accepts is handed to the toolkit's
//   render() to be shown.
// - One apply path: a toolkit builds a control's widget and then shows every one of its
//   properties through the same code that render() runs for a later change, reading the model's
//   values; it keeps no second list of initial values. A control may be built late (the GTK
//   toolkit builds a control when it first comes into sight), so whatever was set before shows.
// - What the user or the window system changes on screen (typed text, a picked date, a window
//   moved, minimised, maximised or restored by the window manager) the toolkit reports through
//   the model's write-back entry points (UiModel::text_typed, date_picked, window_moved,
//   window_state_changed), never by writing values itself.
// - Events go through the one EventRouter held here: the toolkit calls router().fire() for
//   input, sets the destroyer that carries out a destruction, and calls fire_held_events() at
//   the next message pass after a wait that held input.
#include "ui/event_router.h"
#include "ui/model/ui_model.h"

#include <string>
#include <vector>

namespace tv::ui {

class ModelledUi : public Ui {
public:
    explicit ModelledUi(std::span<const WindowDef *const> catalogue) : model_(catalogue), router_(catalogue) {}

    void set_context(Context &context) final { router_.set_context(context); }
    void set_exit_routine(std::function<void()> routine) final { router_.set_exit_routine(std::move(routine)); }
    // Queued with the router and carried out at once unless a handler is running; the toolkit's
    // destroyer (EventRouter::set_destroyer) does the work.
    void request_destroy(std::string_view window) final;
    std::stop_token close_requested() const final { return router_.close_token(); }
    bool program_ended() const { return router_.program_ended(); }

    bool is_open(std::string_view window) const final { return model_.is_open(window); }
    bool window_visible(std::string_view window) const final { return model_.window_visible(window); }
    void set_window_visible(std::string_view window, bool visible) final;
    int window_state(std::string_view window) const final { return model_.window_state(window); }
    void set_window_state(std::string_view window, int state) final;
    bool always_on_top(std::string_view window) const final { return model_.always_on_top(window); }
    void set_always_on_top(std::string_view window, bool on_top) final;
    Rect window_rect(std::string_view window) const final { return model_.window_rect(window); }
    void move_window(std::string_view window, const Rect &rect) final;

    Text text(std::string_view window, std::string_view control) const final { return model_.text(window, control); }
    void set_text(std::string_view window, std::string_view control, std::string_view gbk_text) final;
    bool visible(std::string_view window, std::string_view control) const final {
        return model_.visible(window, control);
    }
    void set_visible(std::string_view window, std::string_view control, bool visible) final;
    int width(std::string_view window, std::string_view control) const final { return model_.width(window, control); }
    void set_width(std::string_view window, std::string_view control, int width) final;
    int height(std::string_view window, std::string_view control) const final { return model_.height(window, control); }
    void set_height(std::string_view window, std::string_view control, int height) final;
    int timer_period(std::string_view window, std::string_view control) const final {
        return model_.timer_period(window, control);
    }
    void set_timer_period(std::string_view window, std::string_view control, int period_ms) final;
    DateTime date_value(std::string_view window, std::string_view control) const final {
        return model_.date_value(window, control);
    }
    void set_date_value(std::string_view window, std::string_view control, const DateTime &value) final;
    Text address(std::string_view window, std::string_view control) const final {
        return model_.address(window, control);
    }
    void set_address(std::string_view window, std::string_view control, std::string_view gbk_address) final;
    void add_balloon_tip(std::string_view window, std::string_view tips, std::string_view control,
                         std::string_view gbk_text) override;

protected:
    // Shows a change the model has accepted; `control` is empty for a window's own properties.
    // The new values are in the model.
    virtual void render(std::string_view window, std::string_view control, Property changed) = 0;

    UiModel &model() { return model_; }
    const UiModel &model() const { return model_; }
    EventRouter &router() { return router_; }
    const EventRouter &router() const { return router_; }

    // The captions (UTF-8) of the items under a menu head, in the definition's order; throws
    // UnknownName when the head has none.
    std::vector<std::string> popup_captions(std::string_view window, std::string_view head) const;
    // Fires the events the router held during a wait, dropping those of windows closed since.
    void fire_held_events();

private:
    UiModel model_;
    EventRouter router_;
};

} // namespace tv::ui
