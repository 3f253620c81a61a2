#pragma once
// The toolkit seam on GTK 3 (gtkmm) and WebKitGTK: real windows for the window definitions.
#include "ui/asset_problems.h"
#include "ui/gtk/pointers.h"
#include "ui/gtk/portal_window.h"
#include "ui/gtk/window_icons.h"
#include "ui/model/windowed_ui.h"

#include <filesystem>
#include <glibmm/refptr.h>
#include <map>
#include <memory>
#include <sigc++/connection.h>
#include <span>
#include <string>
#include <vector>

union _GdkEvent;
typedef union _GdkEvent GdkEvent;

namespace Gtk {
class CssProvider;
class Menu;
class Widget;
class Window;
} // namespace Gtk

namespace tv::platform {
class Diagnostics;
} // namespace tv::platform

namespace tv::ui {

// Initialises GTK (X11 preferred, so windows can be placed and shaped) and gtkmm, and has GDK
// and WebKit set themselves up without probing OpenGL (gl_probing.h). Call once, before
// constructing GtkUi. Before that it withholds a session bus the browser's sandbox cannot
// be given and checks whether that sandbox can start at all; each finding that changes how the
// program runs is one line on `diagnostics` (when given). Returns false when no display can be
// opened.
bool gtk_init_toolkit(platform::Diagnostics *diagnostics = nullptr);

class GtkUi : public WindowedUi<gtk::PortalWindow> {
public:
    // assets_dir holds the pictures, icons, pointers and fonts/60-tvportal-aliases.conf. Each of
    // those, and each generated style sheet, that fails to load is one line on `diagnostics`
    // (when given), as is input dropped during a wait. Throws std::runtime_error when GTK has
    // no display.
    GtkUi(std::span<const WindowDef *const> catalogue, std::filesystem::path assets_dir,
          platform::Diagnostics *diagnostics = nullptr);
    ~GtkUi() override;
    GtkUi(const GtkUi &) = delete;
    GtkUi &operator=(const GtkUi &) = delete;

    // Ui (the properties are the model's, shown by render(): see ModelledUi; load_window is
    // WindowedUi's)
    void run() override;
    void pump_messages() override;
    void wait_for(const std::function<void()> &work) override;
    void popup_menu(std::string_view window, std::string_view head, Point at) override;
    Point mouse_position() const override;
    Size screen_size() const override;
    void set_control_look(int scheme) override;

    // --- inspection, for tests and visual checks ---
    int control_look() const { return control_look_; }
    // The control whose widget takes input at (x, y) of an open window; empty for the background.
    std::string control_at(std::string_view window, int x, int y) const;
    // The toplevel of an open window, or null.
    Gtk::Window *toplevel(std::string_view window) const;
    // The widget of a control of an open window (buttons, edit boxes, ...), or null, also for a
    // control whose widgets are not built yet.
    Gtk::Widget *widget(std::string_view window, std::string_view control) const;
    // Builds the widgets of a control of an open window that has not been seen yet (the window
    // builds them itself once the loop idles, or when it comes into sight), and returns widget().
    Gtk::Widget *build_widget(std::string_view window, std::string_view control);
    // The address the browser control is showing or loading (UTF-8), empty before any load.
    std::string browser_uri(std::string_view window, std::string_view control) const;
    // The popup menu while one is up, else null.
    Gtk::Menu *open_popup() const { return open_popup_; }

private:
    void render(std::string_view window, std::string_view control, Property changed) override;
    std::unique_ptr<gtk::PortalWindow> create_window(std::string_view window, OpenWindow &record) override;
    bool on_screen(const gtk::PortalWindow &window) const override;
    DateTime local_now() const override;
    void delete_retired_later() override;
    void window_loaded() override;
    gtk::Control *open_control(std::string_view window, std::string_view control) const;
    bool is_close_request(const GdkEvent *event) const;
    void install_menu_styles();
    // Adds a screen-wide sheet; one that does not parse is reported and left out (null).
    Glib::RefPtr<Gtk::CssProvider> add_screen_sheet(std::string_view name, const std::string &css, int priority);
    void build_unseen_when_idle();
    void show_icons_when_idle();
    std::string menu_class(std::string_view window) const;

    std::span<const WindowDef *const> catalogue_;
    std::filesystem::path assets_dir_;
    platform::Diagnostics *diagnostics_;
    AssetProblems problems_;
    gtk::PointerCache pointers_;
    Glib::RefPtr<Gtk::CssProvider> base_styles_;
    Glib::RefPtr<Gtk::CssProvider> look_styles_;
    std::vector<Glib::RefPtr<Gtk::CssProvider>> menu_styles_;
    bool menu_styles_installed_ = false;
    gtk::WindowIcons icons_{assets_dir_ / "icons", problems_}; // read once per name
    sigc::connection retire_idle_;
    sigc::connection held_events_idle_; // fires events the router held during a wait
    sigc::connection build_unseen_;
    sigc::connection icons_idle_; // hands the open windows' icons to the window manager
    bool running_ = false;
    int control_look_ = 0;
    Gtk::Menu *open_popup_ = nullptr;
};

} // namespace tv::ui
