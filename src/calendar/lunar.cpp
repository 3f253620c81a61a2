/*
 * Converts Gregorian dates to lunar dates from a table that holds one row per lunar year: its
 * new-year date, its leap month and one bit per month for a long month. A binary search over the
 * new-year dates finds the row, and the days since that new year are then walked month by month.
 * Static assertions check at compile time that the rows are contiguous and that each year's months
 * exactly fill the gap to the next new year. Start-of-Spring moments come from a second table
 * indexed by year, and the zodiac animal switches years at those moments.
 */
#include "calendar/lunar.h"

#include "calendar/lunar_data.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>

namespace tv::calendar {

namespace {

using data::kLunarYears;
using data::kStartOfSpring;
using data::LunarYearRow;

constexpr int month_count(const LunarYearRow &row) {
    return row.leap_month == 0 ? 12 : 13;
}

// Bit index of long_months is the month's position within the year, the leap month taking a slot
// of its own; for long_months 0b101, index 0 gives 30, index 1 gives 29 and index 2 gives 30.
constexpr int month_length(const LunarYearRow &row, int index) {
    return (row.long_months >> index) & 1 ? 30 : 29;
}

constexpr int year_length(const LunarYearRow &row) {
    int days = 0;
    for (int i = 0; i < month_count(row); ++i)
        days += month_length(row, i);
    return days;
}

constexpr std::int64_t new_year_days(const LunarYearRow &row) {
    return days_from_civil(row.year, row.new_year_month, row.new_year_day);
}

// The generated tables must be one row per year, each lunar year's months exactly filling the days
// up to the next new year.
constexpr bool lunar_years_are_consistent() {
    if (std::size(kLunarYears) != data::kLastLunarYear - data::kFirstLunarYear + 1)
        return false;
    for (std::size_t i = 0; i < std::size(kLunarYears); ++i) {
        const LunarYearRow &row = kLunarYears[i];
        if (row.year != data::kFirstLunarYear + static_cast<int>(i) || row.leap_month > 12)
            return false;
        // No bit may be set beyond the months the year actually has.
        if ((row.long_months >> month_count(row)) != 0)
            return false;
        if (i + 1 < std::size(kLunarYears) &&
            new_year_days(row) + year_length(row) != new_year_days(kLunarYears[i + 1]))
            return false;
    }
    return true;
}
static_assert(lunar_years_are_consistent());
static_assert(kLunarYears[0].new_year_month == kFirstLunarDate.month &&
              kLunarYears[0].new_year_day == kFirstLunarDate.day && kLunarYears[0].year == kFirstLunarDate.year);
// One row for each year from 1901 to 2049, 149 in all, so year - 1901 indexes it directly.
static_assert(std::size(kStartOfSpring) == 2049 - 1901 + 1);

// Tuples compare lexicographically, so keys order by year, then month, then day.
constexpr auto date_key(int year, int month, int day) {
    return std::tuple(year, month, day);
}

} // namespace

std::optional<LunarDate> lunar_date(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return std::nullopt;
    const auto key = date_key(year, month, day);
    if (key < date_key(kFirstLunarDate.year, kFirstLunarDate.month, kFirstLunarDate.day) ||
        key > date_key(kLastLunarDate.year, kLastLunarDate.month, kLastLunarDate.day))
        return std::nullopt;

    // The last lunar year whose month 1 begins on or before the date.
    const auto *const after = std::upper_bound(std::begin(kLunarYears), std::end(kLunarYears), key,
                                               [](const auto &k, const LunarYearRow &row) {
                                                   // upper_bound returns the first row whose new year
                                                   // lies after the date; the range check above and the
                                                   // static assertion on row 0 guarantee it is never
                                                   // the first row, so std::prev is valid.
                                                   return k < date_key(row.year, row.new_year_month, row.new_year_day);
                                               });
    const LunarYearRow &row = *std::prev(after);
    auto offset = days_from_civil(year, month, day) - new_year_days(row);
    int index = 0;
    // Example: an offset of 40 with a 30-day first month leaves 10 at index 1, giving day 11 of
    // the second month.
    while (offset >= month_length(row, index)) {
        offset -= month_length(row, index);
        ++index;
    }
    // Months before the leap month keep their index + 1; the leap month repeats the month before it.
    LunarDate result{row.year, index + 1, false, static_cast<int>(offset) + 1};
    // With leap_month 4, indices 0..3 are months 1..4, index 4 is the leap month 4 and index 5 is
    // month 5.
    if (row.leap_month != 0 && index >= row.leap_month) {
        result.month = index;
        result.leap = index == row.leap_month;
    }
    return result;
}

std::optional<DateTime> start_of_spring(int year) {
    const int first = kStartOfSpring[0].year;
    if (year < first || year >= first + static_cast<int>(std::size(kStartOfSpring)))
        return std::nullopt;
    const auto &row = kStartOfSpring[year - first];
    return DateTime{row.year, row.month, row.day, row.hour, row.minute, row.second};
}

int zodiac_animal(const DateTime &moment) {
    // Years outside the table fall back to 4 February at midnight.
    const DateTime spring = start_of_spring(moment.year).value_or(DateTime{moment.year, 2, 4});
    // A moment before that year's Start of Spring still belongs to the previous year's animal.
    const int year = to_epoch_seconds(moment) < to_epoch_seconds(spring) ? moment.year - 1 : moment.year;
    // For 2024, (2024 - 4) % 12 = 4, the dragon; adding 12 and taking the remainder again keeps
    // years before 4 non-negative.
    return ((year - 4) % 12 + 12) % 12;
}

} // namespace tv::calendar
