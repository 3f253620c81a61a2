// The views of this toolkit in the one kind table (ui/kind_classes.h), and which kinds paint into
// their window's sheet.
#include "ui/gtk/kinds/kinds.h"
#include "ui/kind_classes.h"

namespace tv::ui::gtk {
namespace {

constexpr auto kViews = kind_class_table<KindView>({&make_button_view, &make_edit_box_view, &make_label_view,
                                                    &make_picture_box_view, &make_date_box_view, &make_browser_view});

} // namespace

std::unique_ptr<KindView> make_kind_view(ControlKind kind) {
    return make_view(kViews, kind);
}

bool paints_into_window(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::TransparentLabel || kind == ControlKind::PictureBox;
}

} // namespace tv::ui::gtk
