/*
 * Checks the click-driven period selection. click_range moves a start/end pair to its next state,
 * mark_day classifies a day against that pair, and day_colors gives each class its colours. Dates
 * are written as dd.mm.yyyy text and turned into year_month_day by test_support::date.
 */
#include "test_dates.h"
#include "core/range_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "core/dates.h"

namespace merido::core {
namespace {

using std::chrono::year_month_day;

using test_support::date;

// Lets the case table write an unset bound as nullptr.
std::optional<year_month_day> maybe(const char* text) {
    if (text == nullptr) return std::nullopt;
    return date(text);
}

// Each case holds the selection before, the day clicked and the selection expected after. Its name
// becomes the test name.
struct ClickCase {
    const char* name;
    const char* start_before;
    const char* end_before;
    const char* clicked;
    const char* start_after;
    const char* end_after;
};

class ClickRange : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickRange, MovesToTheNextState) {
    const auto& c = GetParam();
    // The before pair and the clicked day go in, and the whole resulting selection is compared.
    const auto after = click_range({maybe(c.start_before), maybe(c.end_before)}, date(c.clicked));
    EXPECT_EQ(after, (RangeSelection{maybe(c.start_after), maybe(c.end_after)}));
}

// With no start, a click sets the start. With only a start, a later day, even in the next year,
// sets the end, the same day changes nothing, and an earlier day moves the start. With both bounds
// set, any click starts anew with that day alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickRange,
    testing::Values(ClickCase{"first_click_starts", nullptr, nullptr, "10.03.2025", "10.03.2025",
                              nullptr},
                    ClickCase{"later_day_ends", "10.03.2025", nullptr, "14.03.2025", "10.03.2025",
                              "14.03.2025"},
                    ClickCase{"end_in_another_year", "29.12.2025", nullptr, "02.01.2026",
                              "29.12.2025", "02.01.2026"},
                    // Two clicks on one day never make a one-day period.
                    ClickCase{"same_day_keeps_start", "10.03.2025", nullptr, "10.03.2025",
                              "10.03.2025", nullptr},
                    ClickCase{"earlier_day_moves_start", "10.03.2025", nullptr, "03.03.2025",
                              "03.03.2025", nullptr},
                    ClickCase{"third_click_restarts_inside", "10.03.2025", "14.03.2025",
                              "12.03.2025", "12.03.2025", nullptr},
                    ClickCase{"third_click_restarts_after", "10.03.2025", "14.03.2025",
                              "20.03.2025", "20.03.2025", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkCase {
    const char* day;
    DayMark expected;
};

TEST(MarkDay, StartEndAndDaysBetween) {
    // The period spans the end of February 2025, which has 28 days, so "inside" must follow the
    // calendar rather than day numbers.
    const RangeSelection period{date("28.02.2025"), date("03.03.2025")};
    const MarkCase cases[] = {
        {"27.02.2025", DayMark::plain},    {"28.02.2025", DayMark::endpoint},
        {"01.03.2025", DayMark::inside},   {"02.03.2025", DayMark::inside},
        {"03.03.2025", DayMark::endpoint}, {"04.03.2025", DayMark::plain},
    };
    // Both ends are endpoints, days strictly between them are inside, and days outside are plain.
    for (const auto& c : cases) EXPECT_EQ(mark_day(period, date(c.day)), c.expected) << c.day;
}

TEST(MarkDay, StartOnlyMarksJustTheStartAndNothingMarksWithoutStart) {
    const RangeSelection start_only{date("10.03.2025"), std::nullopt};
    EXPECT_EQ(mark_day(start_only, date("10.03.2025")), DayMark::endpoint);
    EXPECT_EQ(mark_day(start_only, date("11.03.2025")), DayMark::plain);
    // Without a start nothing is marked, even the clicked day.
    EXPECT_EQ(mark_day(RangeSelection{}, date("10.03.2025")), DayMark::plain);
}

TEST(DayColors, EachMarkHasItsColours) {
    // Endpoints get white on the dark colour. Inside and plain days share the dark foreground and
    // differ only in background.
    EXPECT_EQ(day_colors(DayMark::endpoint).background, "#2c3e50");
    EXPECT_EQ(day_colors(DayMark::endpoint).foreground, "white");
    EXPECT_EQ(day_colors(DayMark::inside).background, "#d6eaf8");
    EXPECT_EQ(day_colors(DayMark::inside).foreground, "#2c3e50");
    EXPECT_EQ(day_colors(DayMark::plain).background, "white");
    EXPECT_EQ(day_colors(DayMark::plain).foreground, "#2c3e50");
}

}  // namespace
}  // namespace merido::core
