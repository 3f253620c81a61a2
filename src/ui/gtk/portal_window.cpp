// PortalWindow: building the window and its controls, and showing the model's values (render,
// the one apply path). Keys and focus are in portal_window_focus.cpp; events and what the user
// changes in portal_window_input.cpp.
#include "ui/gtk/portal_window.h"

#include "ui/control_kinds.h"
#include "ui/gtk/widgets/jpeg_picture.h"
#include "ui/gtk/widgets/window_shape.h"

#include <algorithm>
#include <array>
#include <gdkmm/general.h>
#include <gtkmm/eventbox.h>

namespace tv::ui::gtk {
namespace {

// The properties a control shows, each applied once when the control is built.
constexpr std::array kControlProperties = {Property::Visible, Property::Size,    Property::Text,
                                           Property::Date,    Property::Address, Property::Tip};

} // namespace

// The model must already hold an open record for `window`, because it is dereferenced here. The
// window then starts at the model's current rectangle rather than at the definition's size.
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
    // placed_ starts as the record's rectangle, so a later place() with the same size only moves
    // the window.
    move(placed_.left, placed_.top);
    set_skip_taskbar_hint(!def.in_taskbar);
    set_keep_above(record_.values.on_top);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK | Gdk::STRUCTURE_MASK);
    // A picture that fails to load is reported and then left null, and on_draw paints only the
    // colour or theme background.
    if (!def.background_picture.empty()) {
        background_ = load_jpeg(resources.assets_dir / def.background_picture);
        if (!background_)
            resources.problems.cannot_load("the background picture", resources.assets_dir / def.background_picture);
    }
    // The same region is used for drawing and for input, so presses in the cut-off corners do not
    // reach this window. place() rebuilds it whenever the size changes.
    if (def.shape == Shape::RoundedRectangle) {
        auto region = rounded_window_region(def.width, def.height);
        shape_combine_region(region);
        input_shape_combine_region(region);
    }

    // Controls must exist before focus_first_control, which looks them up and builds the one that
    // takes the focus.
    build_controls();
    layer_->show();
    add(*layer_);
    focus_first_control();
    // get_window() returns null until the window is realized, and both steps use it, so they wait
    // for the realize signal.
    signal_realize().connect([this] {
        apply_window_functions();
        restack();
    });
}

PortalWindow::~PortalWindow() {
    retire();
}

void PortalWindow::build_controls() {
    for (const ControlDef &def : def_.controls) {
        const std::string window_id(def_.id), name(def.name);
        // Each defined control is expected to have a record under its name. The timer callback
        // captures its own copies of the ids and checks retired_, so a tick after retire() routes
        // nothing.
        auto control = build_control(def, record_.controls.find(def.name)->second, [this, window_id, name] {
            if (!retired_)
                router_.fire(window_id, name, EventKind::Periodic);
        });
        // Timer periods are applied to every control, built or not, because apply() sets the timer
        // before it checks for widgets.
        apply(*control, Property::TimerPeriod);
        controls_.emplace(name, std::move(control));
    }
    // The model's stacking, bottom-most first, of the controls that have a look.
    for (const ControlDef *def : record_.bottom_to_top)
        if (has_look(def->kind))
            bottom_to_top_.push_back(controls_.find(def->name)->second.get());
    // Consecutive painted levels share the lowest level of their run. For example, painted,
    // painted, windowed, painted, painted gives 0, 0, -1, 3, 3. Level 1 continues run 0, level 2
    // breaks it, and level 3 finds -1 behind it and starts run 3.
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level) {
        const bool painted = paints_into_window(bottom_to_top_[level]->def->kind);
        const bool continues = painted && level > 0 && run_of_level_.back() >= 0;
        run_of_level_.push_back(!painted ? -1 : continues ? run_of_level_.back() : static_cast<int>(level));
    }
    build_seen_controls();
}

// Top-most first, so that a browser is built before the controls it covers are looked at.
void PortalWindow::build_seen_controls() {
    // `level-- > 0` counts from size-1 down to 0 and does nothing for an empty list.
    for (std::size_t level = bottom_to_top_.size(); level-- > 0;)
        if (bottom_to_top_[level]->placed == nullptr && seen(*bottom_to_top_[level]))
            build_look(level);
}

bool PortalWindow::seen(const Control &control) const {
    return control.values->visible && !model_.under_browser(def_.id, control.def->name);
}

// A control's widgets are made bare and placed; then every property is shown through apply(),
// the path every later change takes.
void PortalWindow::build_look(std::size_t level) {
    // The order is widgets, then placement, then properties. apply() returns early while placed is
    // null, so the properties must come after the widgets exist.
    Control &c = *bottom_to_top_[level];
    build_widgets(c, resources_, *this);
    place_control(c, level);
    for (Property property : kControlProperties)
        apply(c, property);
    c.view->set_under_browser(model_.under_browser(def_.id, c.def->name));
}

void PortalWindow::place_control(Control &c, std::size_t level) {
    // The position always comes from the definition, while the size comes from the model's current
    // values.
    const Rect rect{c.def->left, c.def->top, c.values->width, c.values->height};
    if (run_of_level_[level] < 0) {
        c.layer = layer_;
        layer_->place(*c.placed, rect, static_cast<int>(level));
        return;
    }
    // A painted control is placed into its run's shared sheet, along with the mouse pointer its
    // definition names.
    PaintedSheet &sheet = sheet_for(level);
    c.layer = &sheet;
    sheet.place(*c.placed, rect, static_cast<int>(level), resources_.pointers.cursor(c.def->pointer));
}

// A run's sheet lies over the whole window, at the level of the run's lowest control; it is
// shaped to its controls that are shown.
PaintedSheet &PortalWindow::sheet_for(std::size_t level) {
    const int run = run_of_level_[level];
    // The reference into the map creates a null entry the first time a run is asked for, and the
    // sheet is then made once.
    PaintedSheet *&sheet = sheets_[run];
    if (sheet == nullptr) {
        sheet = Gtk::manage(new PaintedSheet(
            [this](Gtk::Widget &widget, GdkEventButton *event) { return press_on_painted(widget, event); }));
        sheet->show();
        // The sheet's level is the run number, which is the run's lowest level, so the whole run
        // stacks as one widget.
        layer_->place(*sheet, Rect{0, 0, placed_.width, placed_.height}, run);
    }
    return *sheet;
}

// A null widget finds nothing, since unbuilt controls are skipped.
Control *PortalWindow::placed_as(const Gtk::Widget *widget) const {
    for (Control *c : bottom_to_top_)
        if (c->placed != nullptr && c->placed == widget)
            return c;
    return nullptr;
}

bool PortalWindow::press_on_painted(Gtk::Widget &widget, GdkEventButton *event) {
    Control *c = placed_as(&widget);
    // The press is left unhandled when the widget is not one of this window's built controls.
    return c != nullptr && c->view->press(event, *c, *this);
}

void PortalWindow::build_now(Control &control) {
    const auto at = std::find(bottom_to_top_.begin(), bottom_to_top_.end(), &control);
    // Only controls with a look can be built. Controls already built are left alone.
    if (control.placed == nullptr && at != bottom_to_top_.end())
        build_look(static_cast<std::size_t>(at - bottom_to_top_.begin()));
}

// The loop goes bottom-up and ignores visibility and coverage, unlike build_seen_controls.
void PortalWindow::build_unseen_controls() {
    for (std::size_t level = 0; level < bottom_to_top_.size(); ++level)
        if (bottom_to_top_[level]->placed == nullptr)
            build_look(level);
}

bool PortalWindow::on_draw(const Cairo::RefPtr<Cairo::Context> &cr) {
    const int width = get_allocated_width(), height = get_allocated_height();
    // A definition colour replaces the theme background. The picture is then tiled over either
    // one, and the base class draws the children last.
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
    // Moving and closing are always offered, while minimising and maximising depend on the
    // definition.
    auto functions = Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE;
    if (def_.minimize_allowed)
        functions |= Gdk::FUNC_MINIMIZE;
    if (def_.maximize_allowed)
        functions |= Gdk::FUNC_MAXIMIZE;
    get_window()->set_functions(functions);
}

// Every control's box and every sheet gets its window now, raised from the bottom up, so that
// the stacking order holds for drawing and input from the start; the layer keeps it when a
// control is shown.
void PortalWindow::restack() {
    // Controls in one sheet share that sheet as their layer. `raised` skips the repeats that
    // follow one another, so each sheet is raised once.
    Gtk::Widget *raised = nullptr;
    for (Control *c : bottom_to_top_) {
        Gtk::Widget *own = c->slot != nullptr ? static_cast<Gtk::Widget *>(c->slot) : c->layer;
        if (own == nullptr || own == raised)
            continue;
        raised = own;
        // Realizing forces the widget to have its own GDK window now, so raise() has something to
        // act on.
        gtk_widget_realize(own->gobj());
        if (auto w = own->get_window())
            w->raise();
    }
}

Control &PortalWindow::control(std::string_view name) {
    const auto it = controls_.find(name);
    // Asking for a name the definition lacks throws instead of returning null.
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
    // Once retired, the record may no longer be valid, so changes are ignored.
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
    // The size is compared before placed_ is overwritten. A pure move skips the resizing, the
    // sheets and the reshaping.
    const bool resized = rect.width != placed_.width || rect.height != placed_.height;
    placed_ = rect;
    move(rect.left, rect.top);
    if (!resized)
        return;
    // Each side is kept at least 1, so a zero-sized rectangle still gives a 1 x 1 window.
    set_size_request(std::max(rect.width, 1), std::max(rect.height, 1));
    resize(std::max(rect.width, 1), std::max(rect.height, 1));
    // Sheets always cover the whole window, so they follow its new size.
    for (const auto &[run, sheet] : sheets_)
        layer_->set_rect(*sheet, Rect{0, 0, rect.width, rect.height});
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
    // This runs before the placed check, so an unbuilt control's timer still gets its period.
    if (property == Property::TimerPeriod && control.timer)
        control.timer->set_period(values.period);
    if (control.placed == nullptr)
        return;
    // text_typed and date_picked check this flag. Signals raised by the widget changes below are
    // therefore not written back to the model as user input.
    applying_ = true;
    switch (property) {
    case Property::Visible:
        control.placed->set_visible(values.visible);
        break;
    case Property::Size:
        control.layer->set_rect(*control.placed,
                                Rect{control.def->left, control.def->top, values.width, values.height});
        break;
    case Property::Tip:
        // An empty tip is set only to clear a tooltip that exists, and widgets that never had one
        // are left untouched.
        if (!values.tip.empty() || control.placed->get_has_tooltip())
            control.placed->set_tooltip_text(values.tip);
        break;
    default:
        break;
    }
    // The view gets every property, including the three handled above, for its own part of the
    // look.
    control.view->apply(control, property);
    applying_ = false;
}

void PortalWindow::show_coverage() {
    // Only built controls have a view to tell.
    for (Control *c : bottom_to_top_)
        if (c->view)
            c->view->set_under_browser(model_.under_browser(def_.id, c->def->name));
}

void PortalWindow::retire() {
    // Repeated calls do nothing. Stopping the timers ends the Periodic events before the window
    // hides.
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
    // Hidden or unrealized windows hit nothing and give an empty name.
    if (!window || !is_visible())
        return {};
    // GDK lists a window's children topmost first.
    for (GList *l = gdk_window_peek_children(const_cast<GdkWindow *>(window->gobj())); l != nullptr; l = l->next) {
        auto *child = static_cast<GdkWindow *>(l->data);
        if (!gdk_window_is_visible(child))
            continue;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        gdk_window_get_geometry(child, &cx, &cy, &cw, &ch);
        // Child geometry is relative to this window, so (x, y) is compared directly.
        if (x < cx || y < cy || x >= cx + cw || y >= cy + ch)
            continue;
        gpointer owner = nullptr;
        gdk_window_get_user_data(child, &owner);
        for (const auto &[run, sheet] : sheets_)
            if (owner == sheet->gobj()) {
                // A sheet's window takes input only where it shows a control.
                if (const Control *c = placed_as(sheet->child_at(x - cx, y - cy)))
                    return std::string(c->def->name);
                // A sheet's empty area is not a hit. Clearing the owner keeps the slot loop from
                // matching and moves the search to the next child down.
                owner = nullptr;
            }
        for (const Control *c : bottom_to_top_)
            if (c->slot != nullptr && owner == c->slot->gobj())
                return std::string(c->def->name);
    }
    // No child window claimed the point, so the press is on the background.
    return {};
}

} // namespace tv::ui::gtk
