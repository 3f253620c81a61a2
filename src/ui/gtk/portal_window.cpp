#include "ui/gtk/portal_window.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"
#include "ui/gtk/accessibility.h"
#include "ui/gtk/date_box.h"
#include "ui/gtk/held_input.h"
#include "ui/gtk/jpeg_picture.h"
#include "ui/gtk/label_widget.h"
#include "ui/gtk/picture_box.h"
#include "ui/gtk/window_shape.h"

#include <algorithm>
#include <array>
#include <gdk/gdkkeysyms.h>
#include <gdkmm/general.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <optional>

namespace tv::ui::gtk {
namespace {

// Sizes of an icon offered as icons/<name>-<size>.png when icons/<name>.png does not exist.
constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

bool takes_focus(ControlKind kind) {
    return kind_traits(kind).takes_focus;
}

bool moves_focus(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_Up:
    case GDK_KEY_Down:
    case GDK_KEY_Left:
    case GDK_KEY_Right:
    case GDK_KEY_KP_Up:
    case GDK_KEY_KP_Down:
    case GDK_KEY_KP_Left:
    case GDK_KEY_KP_Right:
        return true;
    default:
        return false;
    }
}

// Tab moves forward, Shift+Tab (ISO_Left_Tab) backward; with Ctrl or Alt it is not a focus move.
std::optional<bool> tab_direction(const GdkEventKey *event) {
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
        return std::nullopt;
    switch (event->keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
        return (event->state & GDK_SHIFT_MASK) == 0;
    case GDK_KEY_ISO_Left_Tab:
        return false;
    default:
        return std::nullopt;
    }
}

bool is_left_press(const GdkEventButton *event) {
    return event->type == GDK_BUTTON_PRESS && event->button == 1;
}

// The window state after the window system reports a change; changes of other flags (the focus,
// keep-above) leave it as it was.
int state_after(const GdkEventWindowState &event, int state) {
    const auto now = event.new_window_state;
    if (now & GDK_WINDOW_STATE_ICONIFIED)
        return kMinimised;
    if (now & GDK_WINDOW_STATE_MAXIMIZED)
        return kMaximised;
    if (event.changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED))
        return kNormal;
    return state;
}

// The properties a control shows, each applied once when the control is built.
constexpr std::array kControlProperties = {Property::Visible, Property::Size,    Property::Text,
                                           Property::Date,    Property::Address, Property::Tip};

} // namespace

PortalWindow::PortalWindow(std::string_view window, UiModel &model, EventRouter &router,
                           const ControlResources &resources)
    : def_(model.window_def(window)), model_(model), record_(*model.find(window)), router_(router),
      layer_(Gtk::manage(new ControlLayer)), resources_(resources), placed_(record_.values.rect) {
    const WindowDef &def = def_;
    set_title(std::string(def.caption));
    set_decorated(false);
    set_resizable(false);
    set_app_paintable(true); // on_draw paints the background itself
    set_size_request(def.width, def.height);
    set_default_size(def.width, def.height);
    move(placed_.left, placed_.top);
    set_skip_taskbar_hint(!def.in_taskbar);
    set_keep_above(record_.values.on_top);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK | Gdk::STRUCTURE_MASK);
    load_icons(resources.assets_dir / "icons");
    if (!def.background_picture.empty()) {
        background_ = load_jpeg(resources.assets_dir / def.background_picture);
        if (!background_)
            resources.problems.cannot_load("the background picture", resources.assets_dir / def.background_picture);
    }
    if (def.shape == Shape::RoundedRectangle) {
        auto region = rounded_window_region(def.width, def.height);
        shape_combine_region(region);
        input_shape_combine_region(region);
    }

    build_controls();
    layer_->show();
    add(*layer_);
    focus_first_control();
    signal_realize().connect([this] {
        apply_window_functions();
        restack();
    });
}

PortalWindow::~PortalWindow() {
    retire();
}

void PortalWindow::load_icons(const std::filesystem::path &icons_dir) {
    if (def_.icon.empty())
        return;
    const std::string name(def_.icon);
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    const auto add = [&](const std::filesystem::path &file) {
        if (!std::filesystem::is_regular_file(file))
            return;
        try {
            icons.push_back(Gdk::Pixbuf::create_from_file(file.string()));
        } catch (const Glib::Error &e) {
            resources_.problems.cannot_load("the icon", file, e.what().raw());
        }
    };
    add(icons_dir / (name + ".png"));
    if (icons.empty())
        for (int size : kIconSizes)
            add(icons_dir / (name + "-" + std::to_string(size) + ".png"));
    if (icons.empty())
        resources_.problems.cannot_load("the icon", icons_dir / (name + ".png"), "no such file, nor one by size");
    else
        set_icon_list(icons);
}

void PortalWindow::build_controls() {
    for (const ControlDef &def : def_.controls) {
        const std::string window_id(def_.id), name(def.name);
        auto control = build_control(def, record_.controls.find(def.name)->second, [this, window_id, name] {
            if (!retired_)
                router_.fire(window_id, name, EventKind::Periodic);
        });
        apply(*control, Property::TimerPeriod);
        controls_.emplace(name, std::move(control));
    }
    // The model's stacking, bottom-most first, of the controls that have a look.
    for (const ControlDef *def : record_.bottom_to_top)
        if (has_look(def->kind))
            bottom_to_top_.push_back(controls_.find(def->name)->second.get());
    build_seen_controls();
}

// Top-most first, so that a browser is built before the controls it covers are looked at.
void PortalWindow::build_seen_controls() {
    for (std::size_t level = bottom_to_top_.size(); level-- > 0;)
        if (bottom_to_top_[level]->slot == nullptr && seen(*bottom_to_top_[level]))
            build_look(level);
}

bool PortalWindow::seen(const Control &control) const {
    return control.values->visible && !model_.under_browser(def_.id, control.def->name);
}

// A control's widgets are made bare and placed; then every property is shown through apply(),
// the path every later change takes.
void PortalWindow::build_look(std::size_t level) {
    Control &c = *bottom_to_top_[level];
    build_widgets(c, resources_);
    layer_->place(*c.slot, Rect{c.def->left, c.def->top, c.values->width, c.values->height}, static_cast<int>(level));
    connect_events(c);
    connect_feedback(c);
    for (Property property : kControlProperties)
        apply(c, property);
    if (auto *box = widget_as<PictureBox>(c))
        box->set_under_browser(model_.under_browser(def_.id, c.def->name));
}

void PortalWindow::build_now(Control &control) {
    const auto at = std::find(bottom_to_top_.begin(), bottom_to_top_.end(), &control);
    if (control.slot == nullptr && at != bottom_to_top_.end())
        build_look(static_cast<std::size_t>(at - bottom_to_top_.begin()));
}

void PortalWindow::build_unseen_controls() {
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level)
        if (bottom_to_top_[level]->slot == nullptr)
            build_look(level);
}

// Tab and the arrow keys move the focus through every shown control that takes it, seen or not
// (the tools panel beneath the browser included), so those controls get their widgets first.
void PortalWindow::build_focus_chain() {
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level) {
        const Control &c = *bottom_to_top_[level];
        if (c.slot == nullptr && c.values->visible && takes_focus(c.def->kind))
            build_look(level);
    }
}

// The keyboard focus starts on the first control of the definition that takes it, as the tab
// order goes, rather than wherever GTK's own focus chain would put it.
void PortalWindow::focus_first_control() {
    for (const ControlDef &def : def_.controls) {
        Control &c = *controls_.find(def.name)->second;
        if (!c.values->visible || !takes_focus(def.kind))
            continue;
        build_now(c);
        if (Gtk::Widget *target = focus_widget(c))
            set_focus(*target);
        return;
    }
}

void PortalWindow::connect_events(Control &control) {
    const std::string window_id(def_.id), name(control.def->name);
    const auto fire = [this, window_id, name](EventKind kind) { router_.fire(window_id, name, kind); };
    const auto press = [this, &control](GdkEventButton *event) { return fire_press(event, control); };
    const auto slot_press = [this, &control](GdkEventButton *event) { return on_slot_press(event, control); };
    std::visit(Overloaded{
                   [&](Gtk::Button *button) {
                       button->signal_clicked().connect([fire] { fire(EventKind::Clicked); });
                       button->signal_button_press_event().connect(press, false);
                   },
                   [&](Gtk::Entry *entry) {
                       entry->signal_focus_in_event().connect([fire](GdkEventFocus *) {
                           fire(EventKind::GotFocus);
                           return false;
                       });
                       entry->signal_button_press_event().connect(press, false);
                   },
                   [&](DateBox *box) { box->field().signal_button_press_event().connect(press, false); },
                   [&](LabelWidget *label) {
                       control.slot->signal_button_press_event().connect(slot_press, false);
                       if (label_takes_press(def_, *control.def))
                           expose_press_action(*label, [this, fire] {
                               if (!retired_)
                                   fire(EventKind::LeftButtonDown);
                           });
                   },
                   [&](PictureBox *) { control.slot->signal_button_press_event().connect(slot_press, false); },
                   [](const auto &) {},
               },
               control.widget);
}

// What the user changes in a control goes to the model's write-back entry points: the text typed
// in an edit box, the date typed or stepped in the date box. What apply() puts there is the
// model's already.
void PortalWindow::connect_feedback(Control &control) {
    const std::string window_id(def_.id), name(control.def->name);
    if (Gtk::Entry *entry = widget_as<Gtk::Entry>(control))
        entry->signal_changed().connect([this, entry, window_id, name] {
            if (!retired_ && !applying_)
                model_.text_typed(window_id, name, gbk_from_utf8(entry->get_text().raw()));
        });
    else if (DateBox *box = widget_as<DateBox>(control))
        box->on_value_changed([this, window_id, name](const DateTime &value) {
            if (!retired_ && !applying_)
                model_.date_picked(window_id, name, value);
        });
}

// Presses on buttons, edit boxes and the date box raise the event and then go on to the widget.
bool PortalWindow::fire_press(GdkEventButton *event, const Control &control) {
    if (is_left_press(event))
        router_.fire(def_.id, control.def->name, EventKind::LeftButtonDown);
    return false;
}

bool PortalWindow::on_slot_press(GdkEventButton *event, const Control &control) {
    if (!is_left_press(event))
        return event->button == 1;
    if (def_.drag_anywhere && drags_window(control.def->kind)) {
        // A press held during a read and released there too: the drag it began is long over.
        if (replayed_press_already_released(event))
            return true;
        begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                        static_cast<int>(event->y_root), event->time);
        return true;
    }
    router_.fire(def_.id, control.def->name, EventKind::LeftButtonDown);
    return true;
}

bool PortalWindow::on_button_press_event(GdkEventButton *event) {
    // Only presses on the window's own background; presses a control did not take are ignored.
    if (event->window == get_window()->gobj() && is_left_press(event) && def_.drag_anywhere) {
        if (replayed_press_already_released(event))
            return true;
        begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                        static_cast<int>(event->y_root), event->time);
        return true;
    }
    return Gtk::Window::on_button_press_event(event);
}

bool PortalWindow::on_key_press_event(GdkEventKey *event) {
    if (moves_focus(event->keyval))
        build_focus_chain();
    // Tab goes through the controls in the definition's order. A browser showing a page takes it
    // first, to move through the page's links; it hands the focus on (to on_focus) when the page
    // has nothing more to focus. One that has loaded nothing has no page to ask.
    if (const auto forward = tab_direction(event)) {
        const Control *focused = focused_control();
        const BrowserView *browser = focused == nullptr ? nullptr : browser_of(*focused);
        const bool page_has_focus = browser != nullptr && !browser->uri().empty();
        if (event->time != 0 && event->time == tab_offered_to_page_) {
            // The browser gives back the Tab its page did not use. If the page already handed
            // the focus on (to on_focus), this key has done its work.
            tab_offered_to_page_ = 0;
            return page_has_focus ? move_tab_focus(*forward) : true;
        }
        if (!page_has_focus)
            return move_tab_focus(*forward);
        tab_offered_to_page_ = event->time;
    }
    const bool closing_key = event->keyval == GDK_KEY_Escape && def_.esc_closes;
    // The focused control sees the key first. A browser with a page takes every key and hands
    // back those the page does not use; one that has loaded nothing has no page to ask.
    if (!(closing_key && focus_is_empty_browser()) && Gtk::Window::on_key_press_event(event))
        return true;
    if (closing_key) {
        ask_to_close();
        return true;
    }
    return false;
}

bool PortalWindow::on_focus(Gtk::DirectionType direction) {
    if (direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_TAB_BACKWARD)
        return move_tab_focus(direction == Gtk::DIR_TAB_FORWARD);
    return Gtk::Window::on_focus(direction);
}

std::vector<Control *> PortalWindow::tab_order() {
    build_focus_chain();
    std::vector<Control *> order;
    for (const ControlDef &def : def_.controls) {
        Control &c = control(def.name);
        if (takes_focus(def.kind) && c.values->visible && focus_widget(c) != nullptr)
            order.push_back(&c);
    }
    return order;
}

Control *PortalWindow::focused_control() {
    Gtk::Widget *focus = get_focus();
    if (focus == nullptr)
        return nullptr;
    for (Control *c : bottom_to_top_)
        if (c->slot != nullptr && (focus == c->slot || focus->is_ancestor(*c->slot)))
            return c;
    return nullptr;
}

bool PortalWindow::move_tab_focus(bool forward) {
    const std::vector<Control *> order = tab_order();
    if (order.empty())
        return false;
    const auto now = std::find(order.begin(), order.end(), focused_control());
    std::size_t next = forward ? 0 : order.size() - 1;
    if (now != order.end()) {
        const auto at = static_cast<std::size_t>(now - order.begin());
        next = (at + (forward ? 1 : order.size() - 1)) % order.size();
    }
    focus_widget(*order[next])->grab_focus();
    return true;
}

bool PortalWindow::focus_is_empty_browser() {
    const Gtk::Widget *focus = get_focus();
    for (const auto &[name, c] : controls_)
        if (BrowserView *browser = browser_of(*c); browser != nullptr && focus == &browser->widget())
            return browser->uri().empty();
    return false;
}

bool PortalWindow::on_delete_event(GdkEventAny *) {
    ask_to_close();
    return true; // the window goes when the request is carried out
}

void PortalWindow::ask_to_close() {
    if (retired_)
        return;
    router_.request_destroy(def_.id);
    router_.flush_destructions();
}

// The window manager minimised, maximised or restored the window (at the user's request or ours).
bool PortalWindow::on_window_state_event(GdkEventWindowState *event) {
    if (!retired_)
        model_.window_state_changed(def_.id, state_after(*event, record_.values.state));
    return Gtk::Window::on_window_state_event(event);
}

bool PortalWindow::on_configure_event(GdkEventConfigure *event) {
    // The user dragged the window, or the window manager placed it. Only a window on screen can
    // have been moved so: GTK reports the position it was created at for one that is hidden.
    if (!retired_ && get_mapped()) {
        int x = 0, y = 0;
        get_position(x, y);
        placed_.left = x;
        placed_.top = y;
        model_.window_moved(def_.id, Point{x, y});
    }
    return Gtk::Window::on_configure_event(event);
}

bool PortalWindow::on_draw(const Cairo::RefPtr<Cairo::Context> &cr) {
    const int width = get_allocated_width(), height = get_allocated_height();
    if (def_.background) {
        cr->set_source_rgb(def_.background->r / 255.0, def_.background->g / 255.0, def_.background->b / 255.0);
        cr->paint();
    } else {
        get_style_context()->render_background(cr, 0, 0, width, height);
    }
    if (background_) {
        auto pattern = Cairo::SurfacePattern::create(background_);
        pattern->set_extend(Cairo::EXTEND_REPEAT);
        cr->set_source(pattern);
        cr->paint();
    }
    return Gtk::Window::on_draw(cr);
}

void PortalWindow::apply_window_functions() {
    auto functions = Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE;
    if (def_.minimize_allowed)
        functions |= Gdk::FUNC_MINIMIZE;
    if (def_.maximize_allowed)
        functions |= Gdk::FUNC_MAXIMIZE;
    get_window()->set_functions(functions);
}

// Every control's box gets its own window now, raised from the bottom up, so that the stacking
// order holds for drawing and input from the start; the layer keeps it when a control is shown.
void PortalWindow::restack() {
    for (Control *c : bottom_to_top_) {
        if (c->slot == nullptr)
            continue;
        gtk_widget_realize(GTK_WIDGET(c->slot->gobj()));
        if (auto w = c->slot->get_window())
            w->raise();
    }
}

Control &PortalWindow::control(std::string_view name) {
    const auto it = controls_.find(name);
    if (it == controls_.end())
        throw UnknownName(def_.id, name);
    return *it->second;
}

const Control &PortalWindow::control(std::string_view name) const {
    const auto it = controls_.find(name);
    if (it == controls_.end())
        throw UnknownName(def_.id, name);
    return *it->second;
}

void PortalWindow::render(std::string_view control, Property changed) {
    if (retired_)
        return;
    if (control.empty())
        render_window(changed);
    else
        render_control(this->control(control), changed);
}

void PortalWindow::render_window(Property changed) {
    const WindowValues &values = record_.values;
    switch (changed) {
    case Property::WindowVisible:
        if (values.visible)
            show();
        else
            hide();
        break;
    case Property::WindowState:
        if (values.state == kMinimised) {
            iconify();
        } else if (values.state == kMaximised) {
            maximize();
        } else {
            deiconify();
            unmaximize();
        }
        break;
    case Property::WindowRect:
        place(values.rect);
        break;
    case Property::OnTop:
        set_keep_above(values.on_top);
        break;
    default:
        break;
    }
}

void PortalWindow::place(const Rect &rect) {
    const bool resized = rect.width != placed_.width || rect.height != placed_.height;
    placed_ = rect;
    move(rect.left, rect.top);
    if (!resized)
        return;
    set_size_request(std::max(rect.width, 1), std::max(rect.height, 1));
    resize(std::max(rect.width, 1), std::max(rect.height, 1));
    if (def_.shape == Shape::RoundedRectangle) {
        auto region = rounded_window_region(rect.width, rect.height);
        shape_combine_region(region);
        input_shape_combine_region(region);
    }
}

void PortalWindow::render_control(Control &control, Property changed) {
    apply(control, changed);
    // Showing, hiding or sizing a control may bring others into sight, or cover them.
    if (changed == Property::Visible || changed == Property::Size) {
        build_seen_controls();
        show_coverage();
    }
}

void PortalWindow::apply(Control &control, Property property) {
    const ControlValues &values = *control.values;
    if (property == Property::TimerPeriod && control.timer)
        control.timer->set_period(values.period);
    if (control.slot == nullptr)
        return;
    applying_ = true;
    switch (property) {
    case Property::Text:
        apply_text(control);
        break;
    case Property::Visible:
        control.slot->set_visible(values.visible);
        break;
    case Property::Size:
        layer_->set_rect(*control.slot, Rect{control.def->left, control.def->top, values.width, values.height});
        if (Gtk::Button *button = widget_as<Gtk::Button>(control))
            fit_caption(*button, values.width);
        break;
    case Property::Date:
        if (DateBox *box = widget_as<DateBox>(control))
            box->set_value_of_date(values.date);
        break;
    case Property::Address:
        // A browser that has loaded nothing stays empty for an empty address.
        if (BrowserView *browser = browser_of(control);
            browser != nullptr && !(values.address.empty() && browser->uri().empty()))
            browser->load(utf8_from_gbk(values.address));
        break;
    case Property::Tip:
        if (!values.tip.empty() || control.slot->get_has_tooltip())
            control.slot->set_tooltip_text(values.tip);
        break;
    default:
        break;
    }
    applying_ = false;
}

// The caption as the widget shows it: the definition's own text (UTF-8, as written) until a
// handler sets another, which comes as GBK.
void PortalWindow::apply_text(Control &control) {
    const std::string_view defined = control.def->caption;
    const Text &text = control.values->text;
    const std::string utf8 = text == gbk_from_utf8(defined) ? std::string(defined) : utf8_from_gbk(text);
    std::visit(Overloaded{
                   [&](LabelWidget *label) {
                       label->set_caption(utf8);
                       update_label_name(control);
                   },
                   [&](Gtk::Button *button) {
                       button->set_label(utf8);
                       fit_caption(*button, control.values->width);
                   },
                   [&](Gtk::Entry *entry) { entry->set_text(utf8); },
                   [](const auto &) {},
               },
               control.widget);
}

void PortalWindow::show_coverage() {
    for (Control *c : bottom_to_top_)
        if (auto *box = widget_as<PictureBox>(*c))
            box->set_under_browser(model_.under_browser(def_.id, c->def->name));
}

void PortalWindow::retire() {
    if (retired_)
        return;
    retired_ = true;
    for (auto &[name, control] : controls_)
        if (control->timer)
            control->timer->stop();
    hide();
}

std::string PortalWindow::control_at(int x, int y) const {
    const auto window = get_window();
    if (!window || !is_visible())
        return {};
    // GDK lists a window's children topmost first.
    for (GList *l = gdk_window_peek_children(const_cast<GdkWindow *>(window->gobj())); l != nullptr; l = l->next) {
        auto *child = static_cast<GdkWindow *>(l->data);
        if (!gdk_window_is_visible(child))
            continue;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        gdk_window_get_geometry(child, &cx, &cy, &cw, &ch);
        if (x < cx || y < cy || x >= cx + cw || y >= cy + ch)
            continue;
        gpointer owner = nullptr;
        gdk_window_get_user_data(child, &owner);
        for (const Control *c : bottom_to_top_)
            if (c->slot != nullptr && owner == c->slot->gobj())
                return std::string(c->def->name);
    }
    return {};
}

} // namespace tv::ui::gtk
