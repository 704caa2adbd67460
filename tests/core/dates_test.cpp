/*
 * Tests the date helpers: strict parsing and two-digit formatting of day.month.year text, the ISO
 * week number and week-based year, a Monday-based weekday index, and month lengths. It also tests
 * the calendar grid that splits a month into week rows and day cells. Parameterised tables hold
 * the parse and week cases. The grid tests check a few fixed months, then sweep four years to show
 * that each day lands once in its weekday column. month_cells is checked to follow the same row
 * and column layout as month_weeks.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace merido::core {
namespace {

using std::chrono::year_month_day;

// Builds a date from plain numbers so case tables stay short; it does not check that the date
// exists.
year_month_day ymd(int y, unsigned m, unsigned d) {
    return year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

struct ParseCase {
    std::string text;
    std::optional<year_month_day> expected;
};

class ParseDate : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDate, ReadsOnlyStrictDates) {
    const auto& c = GetParam();
    // Quoting the input in the failure message makes stray whitespace visible.
    EXPECT_EQ(parse_date(c.text), c.expected) << '"' << c.text << '"';
}

// Accepted: a day and month of one or two digits, a year of exactly four digits, and only real
// calendar dates under Gregorian leap rules (2000 is a leap year, 1900 is not). Rejected: two- or
// five-digit years, other separators, surrounding whitespace, a three-digit day, signs, year zero
// and impossible days such as 31.04.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDate,
    testing::Values(
        ParseCase{"05.03.2025", ymd(2025, 3, 5)}, ParseCase{"5.3.2025", ymd(2025, 3, 5)},
        ParseCase{"05.3.2025", ymd(2025, 3, 5)}, ParseCase{"5.03.2025", ymd(2025, 3, 5)},
        ParseCase{"31.12.2099", ymd(2099, 12, 31)}, ParseCase{"29.02.2024", ymd(2024, 2, 29)},
        ParseCase{"29.02.2000", ymd(2000, 2, 29)}, ParseCase{"01.01.0001", ymd(1, 1, 1)},
        ParseCase{"05.03.25", std::nullopt}, ParseCase{"05.03.02025", std::nullopt},
        ParseCase{"2025-03-05", std::nullopt}, ParseCase{"05.03.2025 ", std::nullopt},
        ParseCase{" 05.03.2025", std::nullopt}, ParseCase{"05.03.2025\n", std::nullopt},
        ParseCase{"31.04.2025", std::nullopt}, ParseCase{"29.02.2023", std::nullopt},
        ParseCase{"29.02.1900", std::nullopt}, ParseCase{"00.03.2025", std::nullopt},
        ParseCase{"05.00.2025", std::nullopt}, ParseCase{"05.13.2025", std::nullopt},
        ParseCase{"32.01.2025", std::nullopt}, ParseCase{"005.03.2025", std::nullopt},
        ParseCase{"05..03.2025", std::nullopt}, ParseCase{"05.03..2025", std::nullopt},
        ParseCase{"05.03.2025.", std::nullopt}, ParseCase{"05/03/2025", std::nullopt},
        ParseCase{"+5.03.2025", std::nullopt}, ParseCase{"05.03.00", std::nullopt},
        ParseCase{"01.01.0000", std::nullopt}, ParseCase{"\xD9\xA5.03.2025", std::nullopt},
        ParseCase{"", std::nullopt}, ParseCase{"..", std::nullopt}));

TEST(FormatDate, TwoDigitDayAndMonth) {
    EXPECT_EQ(format_date(ymd(2025, 3, 5)), "05.03.2025");
    EXPECT_EQ(format_date(ymd(2099, 12, 31)), "31.12.2099");
    // Years below 1000 are zero-padded to four digits, which keeps the output readable by
    // parse_date's four-digit rule.
    EXPECT_EQ(format_date(ymd(987, 1, 9)), "09.01.0987");
    EXPECT_EQ(parse_date(format_date(ymd(2024, 2, 29))), ymd(2024, 2, 29));
}

struct WeekCase {
    year_month_day date;
    int week;
    int week_year;
};

class IsoWeek : public testing::TestWithParam<WeekCase> {};

TEST_P(IsoWeek, NumberAndYearAtYearEnds) {
    const auto& c = GetParam();
    EXPECT_EQ(iso_week(c.date), c.week) << format_date(c.date);
    EXPECT_EQ(iso_week_year(c.date), c.week_year) << format_date(c.date);
}

// ISO weeks start on Monday, and week 1 is the week holding the year's first Thursday. So
// 29.12.2025, a Monday, already belongs to week 1 of 2026, and 01.01.2021, a Friday, is in week 53
// of 2020.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsoWeek,
    testing::Values(WeekCase{ymd(2025, 12, 29), 1, 2026}, WeekCase{ymd(2025, 12, 28), 52, 2025},
                    WeekCase{ymd(2021, 1, 1), 53, 2020}, WeekCase{ymd(2021, 1, 3), 53, 2020},
                    WeekCase{ymd(2021, 1, 4), 1, 2021}, WeekCase{ymd(2020, 12, 31), 53, 2020},
                    WeekCase{ymd(2026, 1, 1), 1, 2026}, WeekCase{ymd(2027, 1, 1), 53, 2026},
                    WeekCase{ymd(2023, 1, 1), 52, 2022}, WeekCase{ymd(2023, 1, 2), 1, 2023},
                    WeekCase{ymd(2024, 12, 30), 1, 2025}, WeekCase{ymd(2025, 3, 5), 10, 2025},
                    WeekCase{ymd(2015, 12, 31), 53, 2015}, WeekCase{ymd(2016, 1, 3), 53, 2015}));

TEST(Weekday, MondayIsZero) {
    EXPECT_EQ(weekday_monday0(ymd(2025, 3, 3)), 0);  // a Monday
    EXPECT_EQ(weekday_monday0(ymd(2025, 3, 5)), 2);
    EXPECT_EQ(weekday_monday0(ymd(2025, 3, 9)), 6);  // a Sunday
    EXPECT_EQ(weekday_monday0(ymd(2000, 1, 1)), 5);  // a Saturday
}

TEST(DaysInMonth, LengthsAndLeapYears) {
    struct Case {
        int year, month, days;
    };
    for (const Case c : {Case{2025, 1, 31}, Case{2025, 4, 30}, Case{2023, 2, 28}, Case{2024, 2, 29},
                         Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2025, 12, 31}}) {
        EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    // Month numbers outside 1 to 12 throw rather than wrap around.
    EXPECT_THROW(days_in_month(2025, 0), std::out_of_range);
    EXPECT_THROW(days_in_month(2025, 13), std::out_of_range);
}

TEST(MonthWeeks, FourRowsWhenFebruaryStartsOnMonday) {
    // February 2021: 28 days starting on a Monday.
    const auto weeks = month_weeks(2021, 2);
    ASSERT_EQ(weeks.size(), 4u);
    // With no blank leading columns, 28 days fill exactly four full rows.
    EXPECT_EQ(weeks.front(), (std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(weeks.back(), (std::array<int, 7>{22, 23, 24, 25, 26, 27, 28}));
}

TEST(MonthWeeks, FiveRowsWithBlanksAtBothEnds) {
    // April 2025 starts on a Tuesday and ends on a Wednesday: five rows.
    const auto weeks = month_weeks(2025, 4);
    ASSERT_EQ(weeks.size(), 5u);
    // Zero marks a column outside the month; column 0 is Monday, matching weekday_monday0.
    EXPECT_EQ(weeks.front(), (std::array<int, 7>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(weeks.back(), (std::array<int, 7>{28, 29, 30, 0, 0, 0, 0}));
}

TEST(MonthWeeks, SixRowsWhenMonthStartsOnSunday) {
    // June 2025 starts on a Sunday and has 30 days.
    const auto weeks = month_weeks(2025, 6);
    ASSERT_EQ(weeks.size(), 6u);
    // A Sunday start leaves six blanks before day 1. Rows 1 to 4 then hold days 2 to 29, and day
    // 30 sits alone in row 5.
    EXPECT_EQ(weeks.front(), (std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(weeks.back(), (std::array<int, 7>{30, 0, 0, 0, 0, 0, 0}));
}

TEST(MonthWeeks, EveryDayOnceInItsWeekdayColumn) {
    for (int year : {2023, 2024, 2025, 2026}) {
        for (unsigned month = 1; month <= 12; ++month) {
            const auto weeks = month_weeks(year, month);
            ASSERT_GE(weeks.size(), 4u);
            ASSERT_LE(weeks.size(), 6u);
            // Walking the cells in reading order while skipping zeros, and requiring consecutive
            // numbers, shows that no day is missing, repeated or out of place.
            int expected_day = 1;
            for (const auto& week : weeks) {
                for (int column = 0; column < 7; ++column) {
                    if (week[column] == 0) continue;
                    EXPECT_EQ(week[column], expected_day);
                    EXPECT_EQ(weekday_monday0(ymd(year, month, week[column])), column);
                    ++expected_day;
                }
            }
            // After the loop, expected_day is one past the last day seen, hence the minus one.
            EXPECT_EQ(expected_day - 1, days_in_month(year, static_cast<int>(month)));
        }
    }
    EXPECT_THROW(month_weeks(2025, 13), std::out_of_range);
}

TEST(TodayLocal, IsAValidRecentDate) {
    const auto today = today_local();
    EXPECT_TRUE(today.ok());
    // The date comes from the local clock, so the test can only bound the year from below.
    EXPECT_GE(today.year(), std::chrono::year{2024});
}

}  // namespace
}  // namespace merido::core

namespace merido::core {
namespace {

// Cells hold one entry per real day and none for blanks. Their row and column match the
// month_weeks grid, so day 2, a Monday, opens row 1.
TEST(MonthCells, FollowTheWeekRowsDayByDay) {
    // June 2025 starts on a Sunday and runs over six rows.
    const auto cells = month_cells(2025, 6);
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_EQ(cells.front().row, 0);
    EXPECT_EQ(cells.front().column, 6);
    EXPECT_EQ(cells.front().date, std::chrono::year{2025} / 6 / 1);
    EXPECT_EQ(cells[1].row, 1);
    EXPECT_EQ(cells[1].column, 0);
    EXPECT_EQ(cells.back().row, 5);
    EXPECT_EQ(cells.back().column, 0);
    EXPECT_EQ(cells.back().date, std::chrono::year{2025} / 6 / 30);
}

}  // namespace
}  // namespace merido::core
