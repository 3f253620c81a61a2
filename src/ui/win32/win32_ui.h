#pragma once
// The toolkit seam on Win32: real windows for the window definitions, drawn with GDI (the control
// look painted as the GTK renderer paints it, not left to the system theme), pictures decoded by
// the Windows Imaging Component, per-monitor DPI aware. The browser control shows its pages with
// WebView2 where it is installed, else with the WebBrowser control (browser_host.h).
#include "ui/model/windowed_ui.h"
#include "ui/win32/held_input.h"
#include "ui/win32/portal_window.h"

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <windows.h>

namespace tv::platform {
class Diagnostics;
}

namespace tv::ui {

class Win32Ui : public WindowedUi<win32::PortalWindow> {
public:
    // assets_dir holds the pictures, icons and pointers; diagnostics, if given, hears which engine
    // shows the browser's pages and why. Makes the process DPI aware (per monitor) before its
    // first window and initialises OLE on this thread (a single-threaded apartment, which the
    // browser's engines need).
    Win32Ui(std::span<const WindowDef *const> catalogue, std::filesystem::path assets_dir,
            platform::Diagnostics *diagnostics = nullptr);
    ~Win32Ui() override;
    Win32Ui(const Win32Ui &) = delete;
    Win32Ui &operator=(const Win32Ui &) = delete;

    // Ui (the properties are the model's, shown by render(): see ModelledUi; load_window is
    // WindowedUi's)
    void run() override;
    void pump_messages() override;
    void wait_for(const std::function<void()> &work) override;
    void popup_menu(std::string_view window, std::string_view head, Point at) override;
    Point mouse_position() const override;
    Size screen_size() const override;
    void set_control_look(int scheme) override;

    // --- inspection, for tests ---
    int control_look() const { return control_look_; }
    HWND toplevel(std::string_view window) const;
    HWND control_window(std::string_view window, std::string_view control) const;
    // The control whose window takes a press at (x, y) of an open window; empty for the background.
    std::string control_at(std::string_view window, int x, int y) const;
    // The popup menu while one is up, its owner window and its item captions (UTF-8).
    HMENU open_popup() const { return open_popup_; }
    HWND popup_owner() const { return popup_owner_; }
    const std::vector<std::string> &popup_items() const { return popup_items_; }

private:
    void render(std::string_view window, std::string_view control, Property changed) override;
    std::unique_ptr<win32::PortalWindow> create_window(std::string_view window, OpenWindow &record) override;
    bool on_screen(const win32::PortalWindow &window) const override;
    DateTime local_now() const override;
    void delete_retired_later() override;
    win32::PortalWindow *window_of(HWND hwnd) const;
    // A key in a portal's window goes where key_routing.h says (the page, Tab, Esc, Enter on a
    // button), else, as every other message, the system's way.
    // A replayed key comes with the modifier keys it was typed with.
    void dispatch(MSG &msg, const win32::Modifiers &modifiers);
    bool close_at_once(const MSG &msg);
    bool replay_held();
    static LRESULT CALLBACK helper_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    bool com_ready_ = false;
    win32::Shared shared_;
    HWND helper_ = nullptr; // message-only: deletes retired windows, fires held events
    win32::HeldInput held_;
    int control_look_ = 0;
    HMENU open_popup_ = nullptr;
    HWND popup_owner_ = nullptr;
    std::vector<std::string> popup_items_;
};

} // namespace tv::ui
