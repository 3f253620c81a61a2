// The views of this toolkit in the one kind table (ui/kind_classes.h), and which kinds it draws in
// windows of its own class.
#include "ui/kind_classes.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

constexpr auto kViews = kind_class_table<KindView>({&make_button_view, &make_edit_box_view, &make_label_view,
                                                    &make_picture_box_view, &make_date_box_view, &make_browser_view});

} // namespace

std::unique_ptr<KindView> make_kind_view(ControlKind kind) {
    return make_view(kViews, kind);
}

bool painted(ControlKind kind) {
    // The labels and the picture box are drawn with GDI; the browser's window is the host the
    // page's engine draws in. Buttons, edit boxes and the date box are the system's controls.
    return kind == ControlKind::Label || kind == ControlKind::TransparentLabel || kind == ControlKind::PictureBox ||
           kind == ControlKind::Browser;
}

} // namespace tv::ui::win32
