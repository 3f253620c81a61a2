#pragma once
// The part of the seam both toolkits share word for word: every property read and write goes to
// the one UiModel, so the reads cannot differ between toolkits (they are final here), and a write
// the model accepts is handed to the toolkit's render() to be shown.
#include "ui/model/ui_model.h"

namespace tv::ui {

class ModelledUi : public Ui {
public:
    explicit ModelledUi(std::span<const WindowDef *const> catalogue) : model_(catalogue) {}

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

private:
    UiModel model_;
};

} // namespace tv::ui
