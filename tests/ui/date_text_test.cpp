// The date box's long date format and reading it back.
#include "ui/gtk/widgets/date_text.h"

#include <gtest/gtest.h>

namespace {

using tv::DateTime;
using tv::ui::gtk::long_date_text;
using tv::ui::gtk::parse_typed_date;

// Years, months and days are printed without padding: year 100 stays "100", not "0100".
TEST(DateText, LongDateHasNoLeadingZeros) {
    EXPECT_EQ(long_date_text(DateTime{2016, 1, 28, 10, 2, 7}), "2016年1月28日");
    EXPECT_EQ(long_date_text(DateTime{2016, 12, 5, 0, 0, 0}), "2016年12月5日");
    EXPECT_EQ(long_date_text(DateTime{100, 1, 1, 0, 0, 0}), "100年1月1日");
}

// What a person may type into the date box: the shown form and the ISO form.
TEST(DateText, TypedDatesKeepTheTimeOfDay) {
    // Only the date changes: every accepted text keeps this time of day, 23:58:30.
    const DateTime base{2016, 1, 28, 23, 58, 30};
    struct Case {
        const char *text;
        std::optional<DateTime> expected;
    };
    // The shown form accepts spaces around its parts. The ISO form needs a four-digit year from
    // 0100 to 9999 and one or two digits each for month and day. Impossible dates, missing parts,
    // signs, mixed forms and trailing text give nullopt.
    const Case cases[] = {
        {"2016年2月29日", DateTime{2016, 2, 29, 23, 58, 30}},
        {" 2017 年 3 月 1 日 ", DateTime{2017, 3, 1, 23, 58, 30}},
        {"2015年2月29日", std::nullopt},
        {"2016年13月1日", std::nullopt},
        {"99年1月1日", std::nullopt},
        {"2016年1月", std::nullopt},
        {"2027-03-01", DateTime{2027, 3, 1, 23, 58, 30}},
        {"2027-3-1", DateTime{2027, 3, 1, 23, 58, 30}},
        {" 2024-02-29 ", DateTime{2024, 2, 29, 23, 58, 30}},
        {"0100-01-01", DateTime{100, 1, 1, 23, 58, 30}},
        {"9999-12-31", DateTime{9999, 12, 31, 23, 58, 30}},
        {"2023-02-29", std::nullopt},
        {"2027-13-01", std::nullopt},
        {"2027-03-00", std::nullopt},
        {"2027-03", std::nullopt},
        {"2027-03-01-", std::nullopt},
        {"2027-003-01", std::nullopt},
        {"12027-03-01", std::nullopt},
        {"0099-12-31", std::nullopt},
        {"-2027-03-01", std::nullopt},
        {"2027-+3-01", std::nullopt},
        {"2027/03/01", std::nullopt},
        {"2027年03-01", std::nullopt},
        {"2027-03-01日", std::nullopt},
        {"2016年1月28日x", std::nullopt},
        {"", std::nullopt},
    };
    // An unreadable text compares as nullopt, so each rejection is checked as strictly as each
    // date.
    for (const Case &c : cases)
        EXPECT_EQ(parse_typed_date(c.text, base), c.expected) << c.text;
}

} // namespace
