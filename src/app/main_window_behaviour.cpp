/*
 * Handlers for the main window's own events. Each takes the shared Context and ignores the event,
 * then acts through ctx.ui on controls of kMainWindow or opens one of two fixed addresses. Both
 * popup handlers go through popup_at_pointer, so either menu opens where the mouse is. The timer
 * tick refreshes the main clock panel before it checks the scheduled power-off.
 */
#include "app/main_window_behaviour.h"

#include "calendar/panels/clock_panels.h"
#include "context/main_window_names.h"
#include "directory_access/links.h"
#include "tools_panel/scheduled_power_off.h"

namespace tv::app {

using namespace main_controls;

namespace {
// Uses the pointer position read when the event is handled, not anything carried by the event, and
// opens the popup headed by head at that point.
void popup_at_pointer(Context &ctx, std::string_view head) {
    const ui::Point at = ctx.ui.mouse_position();
    ctx.ui.popup_menu(kMainWindow, head, at);
}
} // namespace

void on_channel_popup_clicked(Context &ctx, const ui::Event &) {
    popup_at_pointer(ctx, kChannelPopup);
}

void on_extras_popup_pressed(Context &ctx, const ui::Event &) {
    popup_at_pointer(ctx, kExtrasPopup);
}

// The cover stays hidden after this, because on_tv_view_clicked shows the browser and title again
// but not the cover.
void on_tools_view_clicked(Context &ctx, const ui::Event &) {
    ctx.ui.set_visible(kMainWindow, kTitle, false);
    ctx.ui.set_visible(kMainWindow, kCover, false);
    ctx.ui.set_visible(kMainWindow, kBrowser, false);
}

void on_tv_view_clicked(Context &ctx, const ui::Event &) {
    ctx.ui.set_visible(kMainWindow, kBrowser, true);
    ctx.ui.set_visible(kMainWindow, kTitle, true);
}

void on_hide_picture_clicked(Context &ctx, const ui::Event &) {
    ctx.ui.set_visible(kMainWindow, kPicture, false);
}

void on_show_picture_clicked(Context &ctx, const ui::Event &) {
    ctx.ui.set_visible(kMainWindow, kPicture, true);
}

void on_minimise_chosen(Context &ctx, const ui::Event &) {
    ctx.ui.set_window_state(kMainWindow, ui::kMinimised);
}

void on_close_chosen(Context &ctx, const ui::Event &) {
    ctx.ui.request_destroy(kMainWindow);
}

void on_chat_chosen(Context &ctx, const ui::Event &) {
    directory_access::open_fixed_link(ctx, kChatLink.view());
}

void on_calendar_pressed(Context &ctx, const ui::Event &) {
    directory_access::open_fixed_link(ctx, kPersonalSpace.view());
}

void on_main_timer_tick(Context &ctx, const ui::Event &) {
    calendar::update_main_panel(ctx);
    tools_panel::scheduled_shutdown_check(ctx);
}

} // namespace tv::app
