/*
 * Formats a date in the long form and reads typed text back in the long or the ISO form. Each
 * reader moves the caller's string_view past what it accepted, piece by piece, and fails when any
 * text is left over. Both readers keep the hour, minute and second of base.
 */
#include "ui/gtk/widgets/date_text.h"

#include <charconv>

namespace tv::ui::gtk {
namespace {

constexpr std::string_view kYear = "年";
constexpr std::string_view kMonth = "月";
constexpr std::string_view kDay = "日";

// Strips ASCII spaces only; tabs and other blanks stay, and parsing then fails on them.
std::string_view trim_spaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Reads decimal digits followed by the unit; advances text past both.
std::optional<int> take_number(std::string_view &text, std::string_view unit) {
    int value = 0;
    // from_chars takes an optional minus sign but no plus sign or leading space; a number too big
    // for int is out of range and fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    // Spaces may stand on either side of the unit, so "2016 年 1月28日" reads as 2016, 1, 28.
    text = trim_spaces(text);
    if (text.substr(0, unit.size()) != unit)
        return std::nullopt;
    text.remove_prefix(unit.size());
    text = trim_spaces(text);
    return value;
}

// Reads 1 to max_digits decimal digits (no sign); advances text past them.
std::optional<int> take_digits(std::string_view &text, std::size_t max_digits) {
    std::size_t n = 0;
    // Counting up to one digit past the limit tells a run that is too long from a full one:
    // "20160-01-01" counts five digits for a four-digit year and fails, where it would otherwise
    // read 2016.
    while (n < text.size() && n < max_digits + 1 && text[n] >= '0' && text[n] <= '9')
        ++n;
    if (n == 0 || n > max_digits)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value * 10 + (text[i] - '0');
    text.remove_prefix(n);
    return value;
}

bool take_dash(std::string_view &text) {
    if (text.empty() || text.front() != '-')
        return false;
    text.remove_prefix(1);
    return true;
}

// year "年" month "月" day "日"
std::optional<DateTime> parse_long_form(std::string_view text, const DateTime &base) {
    const auto year = take_number(text, kYear);
    if (!year)
        return std::nullopt;
    const auto month = take_number(text, kMonth);
    if (!month)
        return std::nullopt;
    const auto day = take_number(text, kDay);
    if (!day || !text.empty())
        return std::nullopt;
    return make_date_time(*year, *month, *day, base.hour, base.minute, base.second);
}

// year "-" month "-" day, digits only (the box's years run from 100 to 9999)
std::optional<DateTime> parse_iso_form(std::string_view text, const DateTime &base) {
    const auto year = take_digits(text, 4);
    if (!year || !take_dash(text))
        return std::nullopt;
    const auto month = take_digits(text, 2);
    if (!month || !take_dash(text))
        return std::nullopt;
    const auto day = take_digits(text, 2);
    if (!day || !text.empty())
        return std::nullopt;
    return make_date_time(*year, *month, *day, base.hour, base.minute, base.second);
}

} // namespace

std::string long_date_text(const DateTime &t) {
    return std::to_string(t.year) + std::string(kYear) + std::to_string(t.month) + std::string(kMonth) +
           std::to_string(t.day) + std::string(kDay);
}

std::optional<DateTime> parse_typed_date(std::string_view utf8_text, const DateTime &base) {
    const std::string_view text = trim_spaces(utf8_text);
    // The long form is tried first; text that fails it is tried as ISO.
    if (auto date = parse_long_form(text, base))
        return date;
    return parse_iso_form(text, base);
}

} // namespace tv::ui::gtk
