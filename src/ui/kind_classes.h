#pragma once
// Which class shows each control kind, the same in every toolkit: a toolkit gives the functions
// that make its views (one per kind with a look, in its kinds/ folder), and the one table here says
// which of them shows which kind. The table is indexed by ControlKind and checked against
// kKindTraits when it is compiled, so a kind with a look cannot be left without a class.
#include "ui/control_kinds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace tv::ui {

template <typename View> using ViewMaker = std::unique_ptr<View> (*)();

// The views of one toolkit, one per kind with a look.
template <typename View> struct KindViewMakers {
    ViewMaker<View> button;
    ViewMaker<View> edit_box;
    ViewMaker<View> label; // labels and transparent labels
    ViewMaker<View> picture_box;
    ViewMaker<View> date_box;
    ViewMaker<View> browser;
};

template <typename View> using KindClassTable = std::array<ViewMaker<View>, kKindTraits.size()>;

// Every kind with a look has a class, and no other kind has one.
template <typename View> constexpr bool classes_match_traits(const KindClassTable<View> &table) {
    return std::ranges::all_of(kKindTraits, [&table](const KindTraits &traits) {
        return traits.has_look == (table[static_cast<std::size_t>(traits.kind)] != nullptr);
    });
}

// The table of a toolkit's views; a kind without a look has no class. Does not compile when a
// kind with a look is left without a view.
template <typename View> consteval KindClassTable<View> kind_class_table(const KindViewMakers<View> &views) {
    KindClassTable<View> table{};
    const auto row = [&table](ControlKind kind, ViewMaker<View> make) { table[static_cast<std::size_t>(kind)] = make; };
    row(ControlKind::Button, views.button);
    row(ControlKind::EditBox, views.edit_box);
    row(ControlKind::Label, views.label);
    row(ControlKind::TransparentLabel, views.label);
    row(ControlKind::PictureBox, views.picture_box);
    row(ControlKind::DateBox, views.date_box);
    row(ControlKind::Browser, views.browser);
    if (!classes_match_traits(table))
        throw "each kind with a look has its view, and only those";
    return table;
}

// A new view of the kind, or null for a kind without a look.
template <typename View> std::unique_ptr<View> make_view(const KindClassTable<View> &table, ControlKind kind) {
    const ViewMaker<View> make = table[static_cast<std::size_t>(kind)];
    return make == nullptr ? nullptr : make();
}

} // namespace tv::ui
