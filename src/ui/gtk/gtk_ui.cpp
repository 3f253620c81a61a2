#include "ui/gtk/gtk_ui.h"

#include "ui/gtk/alive_wait.h"
#include "ui/gtk/control.h"
#include "ui/gtk/fonts.h"
#include "ui/gtk/portal_window.h"
#include "ui/gtk/styles.h"
#include "ui/gtk/widgets/browser_sandbox.h"
#include "ui/gtk/widgets/browser_view.h"
#include "ui/gtk/widgets/gl_probing.h"
#include "ui/gtk/widgets/jpeg_picture.h"
#include "ui/gtk/widgets/popup_menu.h"
#include "ui/gtk/widgets/run_beside.h"
#include "ui/gtk/widgets/sandbox_bus.h"

#include "platform/diagnostics.h"

#include <ctime>
#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/seat.h>
#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/main.h>
#include <gtkmm/stylecontext.h>
#include <stdexcept>

namespace tv::ui {
namespace {

constexpr int kMaxEventsPerPass = 200;
// Screen-wide sheets: the look outranks the base sheet; per-control sheets outrank both.
constexpr int kBasePriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION;
constexpr int kLookPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1;

} // namespace

DateTime GtkUi::local_now() const {
    const std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     std::min(parts.tm_sec, 59)};
}

bool gtk_init_toolkit(platform::Diagnostics *diagnostics) {
    // Before GTK starts threads that may read the environment.
    if (const std::string withheld = gtk::withhold_unshareable_session_bus(); !withheld.empty() && diagnostics)
        diagnostics->report("the session bus " + withheld +
                            " cannot be shared with the browser's sandbox; running without it");
    // Once, before GTK starts threads: whether the browser's sandbox can start here.
    if (const gtk::SandboxCheck &sandbox = gtk::browser_sandbox(); !sandbox.usable() && diagnostics)
        diagnostics->report(gtk::sandbox_off_line(sandbox));
    // GDK and WebKit set themselves up without probing OpenGL, which nothing here uses.
    const gtk::GlProbingOff no_gl_probing;
    // X11 first: windows are placed at computed positions and shaped, which Wayland does not allow.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    gtk::settle_browser_acceleration();
    Gtk::Main::init_gtkmm_internals();
    return true;
}

namespace {

// Starts decoding the JPEGs a window shows as soon as it opens: its background and the pictures
// of its labels shown from the start.
void prefetch_opening_pictures(const WindowDef &def, const std::filesystem::path &assets_dir) {
    if (!def.background_picture.empty())
        gtk::prefetch_jpeg(assets_dir / def.background_picture);
    for (const ControlDef &c : def.controls)
        if (c.kind == ControlKind::Label && c.visible && !c.picture.empty())
            gtk::prefetch_jpeg(assets_dir / c.picture);
}

} // namespace

GtkUi::GtkUi(std::span<const WindowDef *const> catalogue, std::filesystem::path assets_dir,
             platform::Diagnostics *diagnostics)
    : WindowedUi(catalogue), catalogue_(catalogue), assets_dir_(std::move(assets_dir)), diagnostics_(diagnostics),
      problems_(diagnostics == nullptr ? AssetProblems::Report{}
                                       : [diagnostics](std::string_view line) { diagnostics->report(line); }),
      pointers_(assets_dir_ / "pointers", &problems_) {
    if (!Gdk::Screen::get_default())
        throw std::runtime_error("no display: call gtk_init_toolkit() first, with DISPLAY set");
    // Reading the font configuration and decoding the first window's pictures need no GTK: they
    // run on threads of their own while GTK reads its theme, which the first style sheet sets off.
    // The program's first window is the catalogue's first.
    const std::filesystem::path aliases = assets_dir_ / "fonts" / "60-tvportal-aliases.conf";
    auto aliases_loaded = gtk::run_beside([aliases] { return gtk::load_font_aliases(aliases); });
    if (!catalogue_.empty())
        prefetch_opening_pictures(*catalogue_.front(), assets_dir_);
    router().set_destroyer([this](std::string_view id) { destroy_now(id); });
    base_styles_ = add_screen_sheet("base", gtk::base_css(), kBasePriority);
    // Before any text is laid out, so that the families the definitions name find their fonts.
    if (!aliases_loaded.get())
        problems_.cannot_load("the font aliases", aliases);
}

Glib::RefPtr<Gtk::CssProvider> GtkUi::add_screen_sheet(std::string_view name, const std::string &css, int priority) {
    auto provider = Gtk::CssProvider::create();
    try {
        provider->load_from_data(css);
    } catch (const Glib::Error &e) {
        problems_.report("the " + std::string(name) + " style sheet does not parse: " + e.what().raw());
        return {};
    }
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider, priority);
    return provider;
}

GtkUi::~GtkUi() {
    icons_idle_.disconnect();
    retire_idle_.disconnect();
    held_events_idle_.disconnect();
    build_unseen_.disconnect();
    close_all_windows();
    const auto screen = Gdk::Screen::get_default();
    for (const auto &provider : menu_styles_)
        Gtk::StyleContext::remove_provider_for_screen(screen, provider);
    if (look_styles_)
        Gtk::StyleContext::remove_provider_for_screen(screen, look_styles_);
    if (base_styles_)
        Gtk::StyleContext::remove_provider_for_screen(screen, base_styles_);
}

std::string GtkUi::menu_class(std::string_view window) const {
    for (std::size_t i = 0; i < catalogue_.size(); ++i)
        if (catalogue_[i]->id == window)
            return "tv-menu-" + std::to_string(i);
    return {};
}

// The menus' sheets are needed from the first popup on, not for the start-up window.
void GtkUi::install_menu_styles() {
    if (menu_styles_installed_)
        return;
    menu_styles_installed_ = true;
    for (const WindowDef *def : catalogue_) {
        for (const ControlDef &c : def->controls) {
            if (c.kind != ControlKind::MenuStyler)
                continue;
            if (auto provider =
                    add_screen_sheet("menu", gtk::menu_css(menu_class(def->id), c.menu_colors, c.font), kLookPriority))
                menu_styles_.push_back(provider);
            break;
        }
    }
}

gtk::Control *GtkUi::open_control(std::string_view window, std::string_view control) const {
    model().control_def(window, control); // unknown names fail loudly, open or not
    gtk::PortalWindow *w = open_window(window);
    return w == nullptr ? nullptr : &w->control(control);
}

std::unique_ptr<gtk::PortalWindow> GtkUi::create_window(std::string_view window, OpenWindow &) {
    const gtk::ControlResources resources{assets_dir_, pointers_, gtk::default_gui_font(), problems_};
    return std::make_unique<gtk::PortalWindow>(window, model(), router(), resources);
}

bool GtkUi::on_screen(const gtk::PortalWindow &window) const {
    return window.get_visible();
}

void GtkUi::window_loaded() {
    if (running_)
        build_unseen_when_idle();
}

// The widgets may be in the middle of the event that closed them: they are deleted afterwards.
void GtkUi::delete_retired_later() {
    if (!retire_idle_.connected())
        retire_idle_ = Glib::signal_idle().connect([this] {
            delete_retired();
            return false;
        });
}

// The window icons are not needed for the first paint: they are read and handed to the window
// manager when the GUI thread is first free, during the start-up read's wait or once the loop
// runs, and for a window opened later, at the next idle moment.
void GtkUi::show_icons_when_idle() {
    if (icons_idle_.connected())
        return;
    icons_idle_ = Glib::signal_idle().connect(
        [this] {
            for (const WindowDef *def : catalogue_) {
                gtk::PortalWindow *window = open_window(def->id);
                if (window != nullptr && !def->icon.empty() && window->get_icon_list().empty())
                    if (const auto &icons = icons_.icons(def->icon); !icons.empty())
                        window->set_icon_list(icons);
            }
            return false;
        },
        Glib::PRIORITY_LOW);
}

// Once the loop runs, start-up is over: the windows build the controls they have not shown yet,
// so that assistive technologies see every control and the first switch of view finds its
// widgets ready.
void GtkUi::build_unseen_when_idle() {
    show_icons_when_idle();
    if (build_unseen_.connected())
        return;
    build_unseen_ = Glib::signal_idle().connect(
        [this] {
            for (const auto &[id, window] : windows())
                window->build_unseen_controls();
            return false;
        },
        Glib::PRIORITY_LOW);
}

void GtkUi::run() {
    running_ = true;
    build_unseen_when_idle();
    while (!router().program_ended() && !windows().empty())
        g_main_context_iteration(nullptr, TRUE);
}

void GtkUi::pump_messages() {
    for (int i = 0; i < kMaxEventsPerPass && g_main_context_pending(nullptr); ++i)
        g_main_context_iteration(nullptr, FALSE);
    router().flush_destructions();
}

void GtkUi::wait_for(const std::function<void()> &work) {
    show_icons_when_idle();
    {
        const EventRouter::Wait wait(router());
        // Close requests are handled at once, not held: the window asks the router to close,
        // which stops the work's close token.
        gtk::wait_alive(
            work, [this](const GdkEvent *event) { return is_close_request(event); }, diagnostics_);
    }
    // Events that reached the router during the wait, not through GDK's input (none are known),
    // run at the next message pass, like the held input.
    if (router().has_held_events() && !held_events_idle_.connected())
        held_events_idle_ = Glib::signal_idle().connect([this] {
            fire_held_events();
            return false;
        });
}

// The window manager's close of any window, and Esc in a window that Esc closes.
bool GtkUi::is_close_request(const GdkEvent *event) const {
    if (event->type == GDK_DELETE)
        return true;
    if (event->type != GDK_KEY_PRESS || event->key.keyval != GDK_KEY_Escape || event->key.window == nullptr)
        return false;
    GdkWindow *toplevel = gdk_window_get_toplevel(event->key.window);
    for (const auto &[id, window] : windows()) {
        const auto gdk_window = window->get_window();
        if (gdk_window && gdk_window->gobj() == toplevel)
            return model().window_def(id).esc_closes;
    }
    return false;
}

void GtkUi::render(std::string_view window, std::string_view control, Property changed) {
    if (gtk::PortalWindow *w = open_window(window))
        w->render(control, changed);
}

void GtkUi::popup_menu(std::string_view window, std::string_view head, Point at) {
    const std::vector<std::string> captions = popup_captions(window, head);
    install_menu_styles();
    gtk::PortalWindow *owner = open_window(window);
    const auto chosen =
        gtk::run_popup_menu(captions, owner, at, menu_class(window), [this](Gtk::Menu *menu) { open_popup_ = menu; });
    open_popup_ = nullptr;
    if (chosen)
        router().fire_menu_item(window, *chosen);
}

Point GtkUi::mouse_position() const {
    const auto display = Gdk::Display::get_default();
    if (!display)
        return {};
    const auto pointer = display->get_default_seat()->get_pointer();
    if (!pointer)
        return {};
    int x = 0, y = 0;
    pointer->get_position(x, y);
    return Point{x, y};
}

Size GtkUi::screen_size() const {
    const auto display = Gdk::Display::get_default();
    if (!display)
        return {};
    auto monitor = display->get_primary_monitor();
    if (!monitor)
        monitor = display->get_monitor(0);
    if (!monitor)
        return {};
    Gdk::Rectangle geometry;
    monitor->get_geometry(geometry);
    return Size{geometry.get_width(), geometry.get_height()};
}

void GtkUi::set_control_look(int scheme) {
    control_look_ = scheme;
    const auto screen = Gdk::Screen::get_default();
    if (look_styles_)
        Gtk::StyleContext::remove_provider_for_screen(screen, look_styles_);
    look_styles_.reset();
    const std::string css = gtk::control_look_css(scheme);
    if (!css.empty())
        look_styles_ = add_screen_sheet("control look", css, kLookPriority);
}

std::string GtkUi::control_at(std::string_view window, int x, int y) const {
    const gtk::PortalWindow *w = open_window(window);
    return w == nullptr ? std::string() : w->control_at(x, y);
}

Gtk::Window *GtkUi::toplevel(std::string_view window) const {
    return open_window(window);
}

Gtk::Widget *GtkUi::widget(std::string_view window, std::string_view control) const {
    gtk::Control *c = open_control(window, control);
    return c == nullptr ? nullptr : gtk::main_widget(*c);
}

Gtk::Widget *GtkUi::build_widget(std::string_view window, std::string_view control) {
    if (gtk::Control *c = open_control(window, control))
        open_window(window)->build_now(*c);
    return widget(window, control);
}

std::string GtkUi::browser_uri(std::string_view window, std::string_view control) const {
    const gtk::Control *c = open_control(window, control);
    const gtk::BrowserView *browser = c == nullptr ? nullptr : gtk::browser_of(*c);
    return browser == nullptr ? std::string() : browser->uri();
}

} // namespace tv::ui
