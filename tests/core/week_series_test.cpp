/*
 * Tests generate_series, which lists the Monday-to-Friday days between two dates, both included,
 * whose box is ticked, either every week or every other week. It also tests series_span_allowed,
 * which keeps a span below ten years. For every other week, the parity of the start day's ISO week
 * number decides which weeks count, so after a 53-week year two weeks in a row are taken or
 * skipped. Dates are written as text, read by date() and turned back by format_date for
 * comparison.
 */
#include "test_dates.h"
#include "core/week_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/dates.h"

namespace merido::core {
namespace {

using std::chrono::year_month_day;

using test_support::date;

// format_date gives the two-digit padded form, so expected texts are written like 05.03.2025.
std::vector<std::string> texts(const std::vector<year_month_day>& days) {
    std::vector<std::string> result;
    for (const auto& d : days) result.push_back(format_date(d));
    return result;
}

// Index 0 is Monday and 4 is Friday; weekends have no box and so never appear.
constexpr std::array<bool, 5> NONE{};
constexpr std::array<bool, 5> MONDAY{true, false, false, false, false};
constexpr std::array<bool, 5> WEDNESDAY{false, false, true, false, false};
constexpr std::array<bool, 5> ALL_WEEKDAYS{true, true, true, true, true};

// Each case's name becomes the test name through the generator at the end of the instantiation, so
// names must be unique identifiers.
struct SeriesCase {
    const char* name;
    const char* from;
    const char* to;
    std::array<bool, 5> weekdays;
    SeriesInterval interval;
    std::vector<std::string> expected;
};

class GenerateSeries : public testing::TestWithParam<SeriesCase> {};

TEST_P(GenerateSeries, PicksTheRightDays) {
    const auto& c = GetParam();
    // date() throws on an unreadable date, so a mistyped case fails instead of running without a
    // date.
    EXPECT_EQ(texts(generate_series(date(c.from), date(c.to), c.weekdays, c.interval)), c.expected);
}

// From Friday 07.03.2025 in week 10 only even weeks count: 12.03 in week 11 is skipped, 19.03 in
// week 12 is taken and 26.03 in week 13 is skipped. Across a 52-week year the rhythm holds:
// 15.12.2025 is in week 51, 29.12.2025 in week 1 and 12.01.2026 in week 3, all odd.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateSeries,
    testing::Values(
        SeriesCase{"weekly_wednesdays",
                   "01.03.2025",
                   "31.03.2025",
                   WEDNESDAY,
                   SeriesInterval::every_week,
                   {"05.03.2025", "12.03.2025", "19.03.2025", "26.03.2025"}},
        // The start week decides the parity even when the start day itself is not ticked.
        SeriesCase{"fortnightly_from_a_friday",
                   "07.03.2025",
                   "31.03.2025",
                   WEDNESDAY,
                   SeriesInterval::every_two_weeks,
                   {"19.03.2025"}},
        SeriesCase{"fortnightly_from_week_10",
                   "03.03.2025",
                   "31.03.2025",
                   WEDNESDAY,
                   SeriesInterval::every_two_weeks,
                   {"05.03.2025", "19.03.2025"}},
        SeriesCase{"bounds_are_included",
                   "05.03.2025",
                   "12.03.2025",
                   WEDNESDAY,
                   SeriesInterval::every_week,
                   {"05.03.2025", "12.03.2025"}},
        SeriesCase{"weekends_never",
                   "08.03.2025",
                   "09.03.2025",
                   ALL_WEEKDAYS,
                   SeriesInterval::every_week,
                   {}},
        SeriesCase{
            "no_weekday_ticked", "01.01.2025", "31.12.2025", NONE, SeriesInterval::every_week, {}},
        SeriesCase{"end_before_start",
                   "12.03.2025",
                   "05.03.2025",
                   ALL_WEEKDAYS,
                   SeriesInterval::every_week,
                   {}},
        SeriesCase{"single_day",
                   "05.03.2025",
                   "05.03.2025",
                   WEDNESDAY,
                   SeriesInterval::every_week,
                   {"05.03.2025"}},
        // 2020 has 53 ISO weeks: weeks 53 and 1 are both odd, so both are taken ...
        SeriesCase{"after_week_53_two_weeks_in_a_row_taken",
                   "14.12.2020",
                   "12.01.2021",
                   MONDAY,
                   SeriesInterval::every_two_weeks,
                   {"14.12.2020", "28.12.2020", "04.01.2021"}},
        // ... or both left out, when the start week is even.
        SeriesCase{"after_week_53_two_weeks_in_a_row_skipped",
                   "21.12.2020",
                   "19.01.2021",
                   MONDAY,
                   SeriesInterval::every_two_weeks,
                   {"21.12.2020", "11.01.2021"}},
        // 01.01.2021 belongs to week 53 of 2020 and so has the parity of week 53.
        SeriesCase{"early_january_in_last_week_of_previous_year",
                   "01.01.2021",
                   "15.01.2021",
                   std::array<bool, 5>{false, false, false, false, true},
                   SeriesInterval::every_two_weeks,
                   {"01.01.2021", "08.01.2021"}},
        // A year with 52 weeks keeps the fortnightly rhythm across New Year.
        SeriesCase{"across_a_52_week_year",
                   "15.12.2025",
                   "13.01.2026",
                   MONDAY,
                   SeriesInterval::every_two_weeks,
                   {"15.12.2025", "29.12.2025", "12.01.2026"}}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return std::string(info.param.name); });

// The generator itself has no limit; the dialog refuses long spans before asking it.
TEST(GenerateSeriesRange, SeventyFiveYearsOfWeekdays) {
    const auto days = generate_series(date("01.01.2025"), date("31.12.2099"), ALL_WEEKDAYS,
                                      SeriesInterval::every_week);
    // A non-empty result is asserted first so that front() and back() below are valid.
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(format_date(days.front()), "01.01.2025");
    EXPECT_EQ(format_date(days.back()), "31.12.2099");  // a Thursday
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
    // 75 years of 27 393 days hold 3913 full weeks plus two extra days (Wed and Thu).
    EXPECT_EQ(days.size(), 3913u * 5 + 2);
}

// A span is allowed while the end lies before the same day ten years on: 01.01.2025 may reach
// 31.12.2034 but not 01.01.2035.
TEST(GenerateSeriesRange, SpansOfUpToTenYearsAreAllowed) {
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"01.01.2025", "01.01.2025", true},
        {"01.01.2025", "31.12.2034", true},
        {"01.01.2025", "01.01.2035", false},
        {"15.06.2025", "14.06.2035", true},
        {"15.06.2025", "15.06.2035", false},
        {"29.02.2024", "27.02.2034", true},
        {"29.02.2024", "28.02.2034", false},
        {"01.01.0001", "31.12.9999", false},
        {"31.12.2034", "01.01.2025", true},  // backwards: nothing to gather
    };
    // From 29.02.2024, ten years on is taken as 28.02.2034, so that day is already refused.
    for (const auto& c : cases) {
        EXPECT_EQ(series_span_allowed(date(c.from), date(c.to)), c.allowed)
            << c.from << " - " << c.to;
    }
}

}  // namespace
}  // namespace merido::core
