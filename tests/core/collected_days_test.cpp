/*
 * Checks CollectedDays as an ordered set of dates and the text line each collected day renders to.
 * A local helper turns the ascending view into lines, so one comparison covers the contents, their
 * order and the absence of duplicates. The tests cover insertion through toggle and add, removal
 * by a second toggle, and the weekday tag in each line.
 */
#include "test_dates.h"
#include "core/collected_days.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates.h"

namespace merido::core {
namespace {

using std::chrono::year_month_day;

using test_support::date;

// Renders every day in ascending order, so comparing with a vector also proves sorting and that no
// day appears twice.
std::vector<std::string> lines(const CollectedDays& days) {
    std::vector<std::string> result;
    for (const auto& d : days.ascending()) result.push_back(collected_day_line(d));
    return result;
}

TEST(CollectedDays, StaysSortedWithoutDuplicatesAndCountsOnlyNewDays) {
    CollectedDays days;
    days.toggle(date("12.03.2025"));
    // Three dates are offered, but 12.03 already came in through toggle, so add counts only 2 new
    // days.
    EXPECT_EQ(days.add({date("14.03.2025"), date("12.03.2025"), date("03.03.2025")}), 2u);
    EXPECT_EQ(days.add({date("14.03.2025")}), 0u);
    EXPECT_EQ(lines(days), (std::vector<std::string>{"03.03.2025 (Mo) - Homeoffice",
                                                     "12.03.2025 (Mi) - Homeoffice",
                                                     "14.03.2025 (Fr) - Homeoffice"}));
}

TEST(CollectedDays, ToggleTwiceRemovesTheDay) {
    CollectedDays days;
    days.toggle(date("15.03.2025"));
    EXPECT_TRUE(days.contains(date("15.03.2025")));
    days.toggle(date("15.03.2025"));
    EXPECT_FALSE(days.contains(date("15.03.2025")));
    EXPECT_TRUE(days.empty());
}

// Saturday and Sunday both show WE; the last case also shows that a one-digit day and month are
// padded to two digits.
TEST(CollectedDayLine, WeekdaysByNameAndWeekendAsWE) {
    const std::pair<const char*, const char*> cases[] = {
        {"10.03.2025", "10.03.2025 (Mo) - Homeoffice"},
        {"13.03.2025", "13.03.2025 (Do) - Homeoffice"},
        {"15.03.2025", "15.03.2025 (WE) - Homeoffice"},
        {"16.03.2025", "16.03.2025 (WE) - Homeoffice"},
        {"5.1.2025", "05.01.2025 (WE) - Homeoffice"},
    };
    for (const auto& [day, line] : cases) EXPECT_EQ(collected_day_line(date(day)), line);
}

}  // namespace
}  // namespace merido::core
