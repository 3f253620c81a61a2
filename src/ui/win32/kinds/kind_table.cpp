// Which view shows each kind: a table by ControlKind, checked against the kind traits.
#include "ui/control_kinds.h"
#include "ui/win32/kinds/kinds.h"

#include <algorithm>
#include <array>

namespace tv::ui::win32 {
namespace {

using MakeView = std::unique_ptr<KindView> (*)();

struct KindClass {
    MakeView make = nullptr;
    bool painted = false; // a window of the toolkit's own class, painted with GDI
};

constexpr std::size_t at(ControlKind kind) {
    return static_cast<std::size_t>(kind);
}

constexpr std::array<KindClass, kKindTraits.size()> kViews = [] {
    std::array<KindClass, kKindTraits.size()> views{};
    views[at(ControlKind::Button)] = {&make_button_view, false};
    views[at(ControlKind::EditBox)] = {&make_edit_box_view, false};
    views[at(ControlKind::Label)] = {&make_label_view, true};
    views[at(ControlKind::TransparentLabel)] = {&make_label_view, true};
    views[at(ControlKind::PictureBox)] = {&make_picture_box_view, true};
    views[at(ControlKind::DateBox)] = {&make_date_box_view, false};
    views[at(ControlKind::Browser)] = {&make_browser_view, true};
    return views;
}();

// Every kind with a look has a view, and no other kind has one.
constexpr bool views_match_traits() {
    return std::ranges::all_of(kKindTraits, [](const KindTraits &traits) {
        return traits.has_look == (kViews[at(traits.kind)].make != nullptr);
    });
}
static_assert(views_match_traits(), "each kind with a look has its view in kViews, and only those");

} // namespace

std::unique_ptr<KindView> make_kind_view(ControlKind kind) {
    const MakeView make = kViews[at(kind)].make;
    return make == nullptr ? nullptr : make();
}

bool painted(ControlKind kind) {
    return kViews[at(kind)].painted;
}

} // namespace tv::ui::win32
