#include "core/number_text.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace tv {

namespace {

// Folds full-width forms to ASCII, walking the text character by character.
std::string fold_full_width(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80 || i + 1 == text.size()) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const auto t = static_cast<unsigned char>(text[i + 1]);
        if (b == 0xA3 && t >= 0xA1 && t <= 0xFE)
            out += static_cast<char>(t - 0x80); // A3A1 '!' .. A3FE '~'
        else if (b == 0xA1 && t == 0xA1)
            out += ' ';
        else {
            out += static_cast<char>(b);
            out += static_cast<char>(t);
        }
        i += 2;
    }
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a number of the accepted form, which std::from_chars found out of range, lies beyond the
// largest double (rather than below the smallest): the power of ten of its first non-zero digit
// plus its exponent is positive. `number` has no sign.
bool too_large(std::string_view number) {
    long long magnitude = 0;
    bool seen_point = false;
    bool seen_digit = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            seen_point = true;
        } else if (!seen_digit && number[i] != '0') {
            seen_digit = true;
            if (seen_point)
                --magnitude;
        } else if (seen_digit && !seen_point) {
            ++magnitude;
        } else if (!seen_digit && seen_point) {
            --magnitude;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (i < number.size())
        ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        negative = number[i++] == '-';
    for (; i < number.size() && exponent < 1'000'000; ++i)
        exponent = exponent * 10 + (number[i] - '0');
    return magnitude + (negative ? -exponent : exponent) > 0;
}

// The value of an accepted prefix, which is plain C syntax: std::from_chars reads it whatever the
// locale (it takes no '+', and leaves out-of-range values to the caller).
double value_of(std::string_view number) {
    const bool negative = number.front() == '-';
    if (number.front() == '+' || number.front() == '-')
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = too_large(number) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

} // namespace

namespace {

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The end of the run of digits that starts at `i`.
std::size_t end_of_digits(const std::string &s, std::size_t i) {
    while (i < s.size() && is_digit(s[i]))
        ++i;
    return i;
}

// The end of the number [+-] digits [. digits] [(e|E) [+-] digits] that starts at `i`; `i` when
// there is none (no digit before or after the point).
std::size_t end_of_number(const std::string &s, std::size_t i) {
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t integer_end = end_of_digits(s, i);
    bool digits = integer_end > i;
    i = integer_end;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction_end = end_of_digits(s, i + 1);
        if (digits || fraction_end > i + 1) {
            digits = true;
            i = fraction_end;
        }
    }
    if (!digits)
        return start;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const std::size_t exponent_end = end_of_digits(s, j);
        if (exponent_end > j)
            i = exponent_end;
    }
    return i;
}

} // namespace

NumberInText find_number(std::string_view gbk_text) {
    NumberInText found{fold_full_width(gbk_text)};
    const std::string &s = found.folded;
    std::size_t i = 0;
    while (i < s.size() && is_white_space(s[i]))
        ++i;
    found.start = i;
    found.end = end_of_number(s, i);
    return found;
}

double read_number(std::string_view gbk_text) {
    const NumberInText found = find_number(gbk_text);
    return found.found() ? value_of(found.number()) : 0.0;
}

} // namespace tv
