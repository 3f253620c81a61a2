#pragma once
// A toolkit's table of the class that shows each control kind: how to make the kind's view and
// whether the toolkit paints the kind itself. Each toolkit lists its rows once; the table is
// indexed by ControlKind and checked against kKindTraits when it is compiled, so a kind with a
// look cannot be left without a class.
#include "ui/control_kinds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace tv::ui {

template <typename View> struct KindClass {
    std::unique_ptr<View> (*make)() = nullptr;
    bool painted = false; // drawn by the toolkit rather than by a widget of the system's
};

template <typename View> struct KindClassRow {
    ControlKind kind;
    KindClass<View> shown_by;
};

template <typename View> using KindClassTable = std::array<KindClass<View>, kKindTraits.size()>;

// The table from its rows; a kind without a row has no class.
template <typename View, std::size_t N>
constexpr KindClassTable<View> kind_class_table(const std::array<KindClassRow<View>, N> &rows) {
    KindClassTable<View> table{};
    for (const KindClassRow<View> &row : rows)
        table[static_cast<std::size_t>(row.kind)] = row.shown_by;
    return table;
}

// Every kind with a look has a class, and no other kind has one.
template <typename View> constexpr bool classes_match_traits(const KindClassTable<View> &table) {
    return std::ranges::all_of(kKindTraits, [&table](const KindTraits &traits) {
        return traits.has_look == (table[static_cast<std::size_t>(traits.kind)].make != nullptr);
    });
}

// A new view of the kind, or null for a kind without a look.
template <typename View> std::unique_ptr<View> make_view(const KindClassTable<View> &table, ControlKind kind) {
    const auto make = table[static_cast<std::size_t>(kind)].make;
    return make == nullptr ? nullptr : make();
}

template <typename View> constexpr bool painted_by_toolkit(const KindClassTable<View> &table, ControlKind kind) {
    return table[static_cast<std::size_t>(kind)].painted;
}

} // namespace tv::ui
