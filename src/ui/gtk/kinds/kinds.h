#pragma once
// The view of each kind with a look, one file each in this folder; kind_table.cpp maps the kinds
// to them.
#include "ui/gtk/kinds/kind_view.h"

#include <memory>

namespace tv::ui::gtk {

std::unique_ptr<KindView> make_button_view();
std::unique_ptr<KindView> make_edit_box_view();
std::unique_ptr<KindView> make_label_view(); // labels and transparent labels
std::unique_ptr<KindView> make_picture_box_view();
std::unique_ptr<KindView> make_date_box_view();
std::unique_ptr<KindView> make_browser_view();

} // namespace tv::ui::gtk
