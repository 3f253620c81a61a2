#pragma once
// Texts joined from string literals at compile time, so that a fixed number that several
// addresses and captions contain is written once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tv::app {

template <std::size_t N> struct JoinedLiteral {
    std::array<char, N> chars{};
    constexpr std::string_view view() const { return {chars.data(), N}; }
};

// The literals one after another, without their terminating zeros.
template <std::size_t... N> constexpr JoinedLiteral<((N - 1) + ...)> join_literals(const char (&...parts)[N]) {
    JoinedLiteral<((N - 1) + ...)> joined;
    std::size_t at = 0;
    ((std::copy_n(parts, N - 1, joined.chars.begin() + static_cast<std::ptrdiff_t>(at)), at += N - 1), ...);
    return joined;
}

} // namespace tv::app
