/*
 * Closes the windows a test left open, and gives the reference answer for which control a window's
 * stacking puts on top at a point.
 */
#include "toolkit_test_support.h"

#include "ui/ui.h"

namespace tv::test {

void close_open_windows(ui::Ui &ui, std::span<const ui::WindowDef *const> catalogue) {
    for (const ui::WindowDef *def : catalogue)
        if (ui.is_open(def->id))
            ui.request_destroy(def->id);
}

std::string stacked_control_at(const ui::Ui &ui, const ui::WindowDef &def, int x, int y) {
    for (std::string_view name : def.stacking) {
        const ui::ControlDef *c = ui::find_control(def, name);
        if (!ui.visible(def.id, name))
            continue;
        // The corner comes from the definition, but width and height are read from the live
        // window, so resizes count. Right and bottom edges are excluded: a 100-wide control at
        // left 0 holds x from 0 to 99.
        if (x >= c->left && y >= c->top && x < c->left + ui.width(def.id, name) && y < c->top + ui.height(def.id, name))
            return std::string(name);
    }
    return {};
}

} // namespace tv::test
