#pragma once
// The open windows of a toolkit and the two things every toolkit does with them alike: loading a
// window and destroying one. A toolkit derives from WindowedUi<its window class> and supplies only
// its own calls (the hooks below); its window class has render(control, property), activate(),
// show() and retire().
#include "ui/model/modelled_ui.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv::ui {

template <typename Window> class WindowedUi : public ModelledUi {
public:
    using ModelledUi::ModelledUi;

    // A second load of an open window restores it when it is minimised or maximised, else brings
    // it to the front. A new window is opened in the model, built, and its created handler runs;
    // it appears once that handler is done, unless the handler hid or closed it, or a close was
    // asked for meanwhile: then it goes with the windows being closed. Nothing opens while the
    // program is closing.
    void load_window(std::string_view window) final {
        if (Window *open = open_window(window)) {
            if (model().restore(window))
                open->render({}, Property::WindowState);
            else
                open->activate();
            return;
        }
        if (router().closing())
            return; // a window the closing program would have opened
        OpenWindow &record = model().open(window, screen_size(), local_now());
        std::unique_ptr<Window> created = create_window(window, record);
        Window *raw = created.get();
        windows_.emplace(std::string(window), std::move(created));
        router().fire(window, {}, EventKind::Created);
        if (open_window(window) == raw && router().closing()) {
            request_destroy(window);
            return;
        }
        if (open_window(window) == raw && window_visible(window) && !on_screen(*raw))
            raw->show();
        window_loaded();
    }

protected:
    // The toolkit's window for a window just opened in the model, not yet shown.
    virtual std::unique_ptr<Window> create_window(std::string_view window, OpenWindow &record) = 0;
    // Whether the toolkit's window is on screen already.
    virtual bool on_screen(const Window &window) const = 0;
    // The local date and time a new window's date boxes start at.
    virtual DateTime local_now() const = 0;
    // Arranges for delete_retired() to run once the event being handled is done.
    virtual void delete_retired_later() = 0;
    // After a load that opened a window (whether or not it is still open).
    virtual void window_loaded() {}

    // The open window, or null; an unknown id fails loudly (UnknownName).
    Window *open_window(std::string_view window) const {
        model().window_def(window);
        const auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : it->second.get();
    }

    // The router's destroyer: the window leaves the screen and the model at once; the toolkit's
    // window is deleted later, since it may be in the middle of the event that closed it.
    void destroy_now(std::string_view window) {
        const auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        std::unique_ptr<Window> gone = std::move(it->second);
        windows_.erase(it);
        gone->retire();
        model().close(window);
        retired_.push_back(std::move(gone));
        delete_retired_later();
        router().window_gone(model().any_open());
    }

    void delete_retired() { retired_.clear(); }

    // Every window retired and deleted; for the toolkit's destructor, while what the windows
    // use still exists.
    void close_all_windows() {
        for (auto &[id, window] : windows_)
            window->retire();
        windows_.clear();
        retired_.clear();
    }

    const std::map<std::string, std::unique_ptr<Window>, std::less<>> &windows() const { return windows_; }

private:
    std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
    // Destroyed windows wait here until the event that destroyed them has been handled.
    std::vector<std::unique_ptr<Window>> retired_;
};

} // namespace tv::ui
