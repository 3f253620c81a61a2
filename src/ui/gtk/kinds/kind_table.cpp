// Which view shows each kind: one row per kind with a look, checked against the kind traits.
#include "ui/gtk/kinds/kinds.h"
#include "ui/kind_classes.h"

namespace tv::ui::gtk {
namespace {

// `painted`: paints into its window's sheet.
constexpr auto kViews = kind_class_table(std::to_array<KindClassRow<KindView>>({
    {ControlKind::Button, {&make_button_view, false}},
    {ControlKind::EditBox, {&make_edit_box_view, false}},
    {ControlKind::Label, {&make_label_view, true}},
    {ControlKind::TransparentLabel, {&make_label_view, true}},
    {ControlKind::PictureBox, {&make_picture_box_view, true}},
    {ControlKind::DateBox, {&make_date_box_view, false}},
    {ControlKind::Browser, {&make_browser_view, false}},
}));
static_assert(classes_match_traits(kViews), "each kind with a look has its row in kViews, and only those");

} // namespace

std::unique_ptr<KindView> make_kind_view(ControlKind kind) {
    return make_view(kViews, kind);
}

bool paints_into_window(ControlKind kind) {
    return painted_by_toolkit(kViews, kind);
}

} // namespace tv::ui::gtk
