#include "ui/focus_direction.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tv::ui {
namespace {

// A rectangle seen along the direction of travel: `along` runs with it, `across` at right angles.
struct Span {
    int start, end;
};
struct Oriented {
    Span along, across;
};

Oriented orient(const Rect &r, Direction direction) {
    const Span x{r.left, r.left + r.width}, y{r.top, r.top + r.height};
    return direction == Direction::Up || direction == Direction::Down ? Oriented{y, x} : Oriented{x, y};
}

int middle(const Span &s) {
    return s.start + (s.end - s.start) / 2;
}

} // namespace

std::optional<std::size_t> focus_toward(std::span<const Rect> places, std::size_t from, Direction direction) {
    if (from >= places.size())
        return std::nullopt;
    const bool backward = direction == Direction::Up || direction == Direction::Left;
    const Oriented focused = orient(places[from], direction);
    // The edge the travel leaves from: the bottom going down, the top going up.
    const int edge = backward ? focused.along.start : focused.along.end;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Oriented other = orient(places[i], direction);
        const bool overlaps = other.across.end > focused.across.start && other.across.start < focused.across.end;
        const bool that_way = backward ? other.along.start <= edge : other.along.end >= edge;
        if (i == from || (overlaps && that_way))
            candidates.push_back(i);
    }
    const int centre = middle(focused.across);
    // In travel order: the middles along the way, nearest across first among equals.
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        const Oriented oa = orient(places[a], direction), ob = orient(places[b], direction);
        const int ma = middle(oa.along), mb = middle(ob.along);
        if (ma != mb)
            return backward ? ma > mb : ma < mb;
        return std::abs(middle(oa.across) - centre) < std::abs(middle(ob.across) - centre);
    });
    const auto at = std::find(candidates.begin(), candidates.end(), from);
    if (at == candidates.end() || at + 1 == candidates.end())
        return std::nullopt;
    return *(at + 1);
}

} // namespace tv::ui
