/*
 * Converts between civil dates, day counts since 1970-01-01, wall-clock seconds with no time zone,
 * and serial days since 1899-12-30. Most conversions pass through days_from_civil and
 * civil_from_days, so arithmetic such as adding minutes carries across months and years without
 * any calendar tables.
 */
#include "core/date_time.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {
constexpr std::int64_t kSerialEpochOffsetDays = 25569; // 1899-12-30 to 1970-01-01
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958465.0;
} // namespace

// Howard Hinnant's civil-date algorithms (days_from_civil is in the header, for constant expressions).
void civil_from_days(std::int64_t days, int &year, int &month, int &day) {
    // The shift counts from 0000-03-01, so a leap day is the last day of its year; an era spans
    // 146097 days (400 years), and the subtraction floors the division for negative days.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 0 gives March and 10 gives January.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the following civil year in the March-based count.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap_year(year))
        return 29;
    return kDays[month - 1];
}

int weekday(const DateTime &t) {
    const std::int64_t d = days_from_civil(t.year, t.month, t.day); // 1970-01-01 was a Thursday (5)
    // The +7 keeps negative remainders non-negative: d = 0 gives 5 (Thursday), and d = -1 gives
    // (−1 + 7 + 4) % 7 + 1 = 4 (Wednesday).
    return static_cast<int>(((d % 7) + 7 + 4) % 7) + 1;
}

std::int64_t to_epoch_seconds(const DateTime &t) {
    return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime from_epoch_seconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so -1 second first gives days 0 and rest -1; borrowing a day
    // yields 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime t;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

double to_serial(const DateTime &t) {
    const auto days = static_cast<double>(days_from_civil(t.year, t.month, t.day) + kSerialEpochOffsetDays);
    const double fraction = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
    // Before the epoch the fraction still counts forward within the day (OLE dates).
    return days >= 0 ? days + fraction : days - fraction;
}

DateTime from_serial(double serial) {
    double whole = std::trunc(serial);
    // The absolute value undoes to_serial's subtraction for negative serials, so -1.25 yields
    // whole -1 and 6 hours.
    double fraction = std::fabs(serial - whole);
    std::int64_t secs = std::llround(fraction * 86400.0);
    // Rounding can reach a full day (0.9999999 rounds to 86400 s), so the day carries away from
    // zero and secs returns to 0.
    if (secs >= 86400) {
        secs -= 86400;
        whole += serial >= 0 ? 1 : -1;
    }
    return from_epoch_seconds((static_cast<std::int64_t>(whole) - kSerialEpochOffsetDays) * 86400 + secs);
}

DateTime add_minutes(const DateTime &t, std::int64_t minutes) {
    return from_epoch_seconds(to_epoch_seconds(t) + minutes * 60);
}

double clamp_date(double serial) {
    return std::clamp(serial, kMinSerial, kMaxSerial);
}

std::optional<DateTime> make_date_time(int year, int month, int day, int hour, int minute, int second) {
    // Accepts years 100..9999, the same range clamp_date keeps serials in.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return DateTime{year, month, day, hour, minute, second};
}

} // namespace tv
