/*
 * Passes each property setter to the shared state model and asks the toolkit to render only when
 * the model says the value changed, naming the property so render can update just that aspect.
 * Destruction, popup menus and held input go through the event router, with the model answering
 * which windows are open.
 */
#include "ui/model/modelled_ui.h"

#include "core/gbk_convert.h"

namespace tv::ui {

void ModelledUi::set_window_visible(std::string_view window, bool visible) {
    if (model_.set_window_visible(window, visible))
        render(window, {}, Property::WindowVisible);
}

void ModelledUi::set_window_state(std::string_view window, int state) {
    // A centring state is rendered as a rectangle change; every other state is rendered as a state
    // change.
    if (model_.set_window_state(window, state, screen_size()))
        render(window, {}, state == kCentred ? Property::WindowRect : Property::WindowState);
}

void ModelledUi::set_always_on_top(std::string_view window, bool on_top) {
    if (model_.set_always_on_top(window, on_top))
        render(window, {}, Property::OnTop);
}

void ModelledUi::move_window(std::string_view window, const Rect &rect) {
    if (model_.move_window(window, rect))
        render(window, {}, Property::WindowRect);
}

void ModelledUi::set_text(std::string_view window, std::string_view control, std::string_view gbk_text) {
    if (model_.set_text(window, control, gbk_text))
        render(window, control, Property::Text);
}

void ModelledUi::set_visible(std::string_view window, std::string_view control, bool visible) {
    if (model_.set_visible(window, control, visible))
        render(window, control, Property::Visible);
}

void ModelledUi::set_width(std::string_view window, std::string_view control, int width) {
    if (model_.set_width(window, control, width))
        render(window, control, Property::Size);
}

void ModelledUi::set_height(std::string_view window, std::string_view control, int height) {
    if (model_.set_height(window, control, height))
        render(window, control, Property::Size);
}

void ModelledUi::set_timer_period(std::string_view window, std::string_view control, int period_ms) {
    if (model_.set_timer_period(window, control, period_ms))
        render(window, control, Property::TimerPeriod);
}

void ModelledUi::set_date_value(std::string_view window, std::string_view control, const DateTime &value) {
    if (model_.set_date_value(window, control, value))
        render(window, control, Property::Date);
}

void ModelledUi::set_address(std::string_view window, std::string_view control, std::string_view gbk_address) {
    if (model_.set_address(window, control, gbk_address))
        render(window, control, Property::Address);
}

void ModelledUi::add_balloon_tip(std::string_view window, std::string_view tips, std::string_view control,
                                 std::string_view gbk_text) {
    // The model keeps tip text as UTF-8, so the GBK text is converted before it is stored.
    if (model_.set_tip(window, tips, control, utf8_from_gbk(gbk_text)))
        render(window, control, Property::Tip);
}

void ModelledUi::request_destroy(std::string_view window) {
    // The request is queued with the router and flushed straight away, so the destroyer the
    // toolkit registered can run within this call whenever the router allows it.
    router_.request_destroy(window);
    router_.flush_destructions();
}

std::vector<std::string> ModelledUi::popup_captions(std::string_view window, std::string_view head) const {
    std::vector<std::string> captions;
    // Captions keep the order of the window's menu definition; items under other heads are
    // skipped.
    for (const MenuItemDef &m : model_.window_def(window).menu)
        if (m.head == head)
            captions.emplace_back(m.caption);
    // A head with no items throws the same unknown-name error as a head that does not exist.
    if (captions.empty())
        throw UnknownName(window, head);
    return captions;
}

void ModelledUi::fire_held_events() {
    // The router is given the model's open check so it can tell which held events still have an
    // open window.
    router_.fire_held_events([this](std::string_view w) { return model_.is_open(w); });
}

} // namespace tv::ui
