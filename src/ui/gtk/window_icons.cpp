/*
 * Reads a window's icon list and keeps it for the rest of the program: the single file
 * icons/<name>.png when it exists, otherwise each per-size file that exists. Unreadable files and
 * a name with no file at all are reported to the asset problems.
 */
#include "ui/gtk/window_icons.h"

#include "ui/asset_problems.h"

#include <array>
#include <glibmm/error.h>

namespace tv::ui::gtk {
namespace {

// Sizes of an icon offered as icons/<name>-<size>.png when icons/<name>.png does not exist.
constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

} // namespace

const std::vector<Glib::RefPtr<Gdk::Pixbuf>> &WindowIcons::icons(std::string_view name) {
    // A cached list, even an empty one, is returned without touching the disk again, so a missing
    // icon is reported only once.
    if (const auto it = read_.find(name); it != read_.end())
        return it->second;
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> list;
    const auto add = [&](const std::filesystem::path &file) {
        if (!std::filesystem::is_regular_file(file))
            return;
        try {
            list.push_back(Gdk::Pixbuf::create_from_file(file.string()));
        } catch (const Glib::Error &e) {
            problems_.cannot_load("the icon", file, e.what().raw());
        }
    };
    const std::string base(name);
    add(dir_ / (base + ".png"));
    if (list.empty())
        for (int size : kIconSizes)
            add(dir_ / (base + "-" + std::to_string(size) + ".png"));
    if (list.empty())
        problems_.cannot_load("the icon", dir_ / (base + ".png"), "no such file, nor one by size");
    return read_.emplace(base, std::move(list)).first->second;
}

} // namespace tv::ui::gtk
