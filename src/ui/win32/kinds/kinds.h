#pragma once
// The view of each kind with a look, one file each in this folder; kind_table.cpp maps the kinds
// to them.
#include "ui/win32/kinds/kind_view.h"

#include <memory>

namespace tv::ui::win32 {

std::unique_ptr<KindView> make_button_view();
std::unique_ptr<KindView> make_edit_box_view();
std::unique_ptr<KindView> make_label_view(); // labels and transparent labels
std::unique_ptr<KindView> make_picture_box_view();
std::unique_ptr<KindView> make_date_box_view();
std::unique_ptr<KindView> make_browser_view();

} // namespace tv::ui::win32

namespace tv::ui::win32 {

// The extended style of a system control's edge for a frame style: 1 the sunken 3-D client edge,
// any other non-zero style the thin static edge.
inline DWORD framed_edge(int frame) {
    return frame == 0 ? 0 : frame == 1 ? WS_EX_CLIENTEDGE : WS_EX_STATICEDGE;
}

} // namespace tv::ui::win32
