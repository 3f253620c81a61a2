#pragma once
// The icons a window hands to the window manager: assets' icons/<name>.png, or, when there is no
// such file, icons/<name>-<size>.png at each size there is. Each name is read once per program.
#include <filesystem>
#include <gdkmm/pixbuf.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tv::ui {
class AssetProblems;
} // namespace tv::ui

namespace tv::ui::gtk {

class WindowIcons {
public:
    // A file that cannot be read, or a name without any file, is told to `problems` (once).
    WindowIcons(std::filesystem::path icons_dir, AssetProblems &problems)
        : dir_(std::move(icons_dir)), problems_(problems) {}

    // The icon list of `name`, read at the first call; empty when nothing could be read.
    const std::vector<Glib::RefPtr<Gdk::Pixbuf>> &icons(std::string_view name);

private:
    std::filesystem::path dir_;
    AssetProblems &problems_;
    std::map<std::string, std::vector<Glib::RefPtr<Gdk::Pixbuf>>, std::less<>> read_;
};

} // namespace tv::ui::gtk
