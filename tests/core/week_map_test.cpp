/*
 * Tests build_week_map, which spreads each absence row over its days and files every day of the
 * chosen calendar year under its user and its ISO week number, one entry per day. Days of that
 * year that carry the neighbouring ISO year's week number stay in that number's column, unless the
 * chosen year has no such week. Rows with unreadable or reversed dates add nothing. Also tests the
 * colour and tooltip drawn from a cell's entries.
 */
#include "core/week_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vocabulary.h"

namespace merido::core {
namespace {

// The 28th of December always lies in the last ISO week, so its week number is the count of weeks,
// 52 or 53.
TEST(WeekMap, MaxWeekNumberIsTheWeekOfTheTwentyEighthOfDecember) {
    const std::pair<int, int> cases[] = {{2015, 53}, {2019, 52}, {2020, 53}, {2021, 52},
                                         {2022, 52}, {2023, 52}, {2024, 52}, {2025, 52},
                                         {2026, 53}, {2027, 52}, {2032, 53}};
    for (const auto& [year, weeks] : cases) EXPECT_EQ(max_week_number(year), weeks) << year;
}

// The week numbers holding entries for user 1, and how many entries each holds.
std::vector<std::pair<int, std::size_t>> weeks_of(const WeekMap& map) {
    std::vector<std::pair<int, std::size_t>> result;
    const auto it = map.find(1);
    if (it == map.end()) return result;
    // Scanning weeks 1 to 53 returns the filled weeks in ascending order, each with its entry
    // count.
    for (int week = 1; week <= 53; ++week) {
        const auto found = it->second.find(week);
        if (found != it->second.end()) result.emplace_back(week, found->second.size());
    }
    return result;
}

TEST(WeekMap, DaysLandInTheColumnOfTheirIsoWeekNumber) {
    struct Case {
        const char* what;
        std::string start, end;
        int year;
        std::vector<std::pair<int, std::size_t>> weeks;
    };
    const Case cases[] = {
        {"three days of one week", "15.01.2025", "17.01.2025", 2025, {{3, 3}}},
        {"turn of the year, earlier year", "30.12.2024", "03.01.2025", 2024, {{1, 2}}},
        {"turn of the year, later year", "30.12.2024", "03.01.2025", 2025, {{1, 3}}},
        {"end of December in week 1 of the next ISO year", "29.12.2025", "31.12.2025", 2025,
         {{1, 3}}},
        {"1 January in week 52 of the previous ISO year", "01.01.2023", "01.01.2023", 2023,
         {{52, 1}}},
        {"week 53 of 2026 has a column", "28.12.2026", "31.12.2026", 2026, {{53, 4}}},
        {"2027 has no week 53: its first days are dropped", "01.01.2027", "04.01.2027", 2027,
         {{1, 1}}},
        {"one-digit day and month", "5.3.2025", "6.3.2025", 2025, {{10, 2}}},
        {"longer than the year", "01.06.2023", "01.02.2026", 2025,
         {{1, 8}, {2, 7}, {51, 7}, {52, 7}}},
        {"another year", "01.06.2024", "03.06.2024", 2025, {}},
        {"start after end covers nothing", "10.03.2025", "01.03.2025", 2025, {}},
        {"unreadable start", "31.02.2025", "03.03.2025", 2025, {}},
        {"unreadable end", "01.03.2025", "soon", 2025, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto map = build_week_map({{1, c.start, c.end, "Urlaub"}}, c.year);
        auto weeks = weeks_of(map);
        // The range 01.06.2023 to 01.02.2026 covers all of 2025. Week 1 holds 1 to 5 January plus
        // 29 to 31 December (8 days), and only weeks 1, 2, 51 and 52 are compared.
        if (std::string(c.what) == "longer than the year") {
            ASSERT_EQ(weeks.size(), 52u);
            weeks = {weeks[0], weeks[1], weeks[50], weeks[51]};
        }
        EXPECT_EQ(weeks, c.weeks);
    }
}

TEST(WeekMap, EntriesKeepTheStoredTextsAndTheOrderOfTheRows) {
    const auto map = build_week_map({{7, "3.3.2025", "04.03.2025", "Krankheit"},
                                     {7, "05.03.2025", "05.03.2025", "Urlaub"},
                                     {8, "05.03.2025", "05.03.2025", "Schulung"}},
                                    2025);
    // Two sick days give two equal entries in week 10, and the range text keeps the stored
    // one-digit spelling.
    EXPECT_EQ(map.at(7).at(10), (std::vector<WeekEntry>{{"Krankheit", "3.3.2025 - 04.03.2025"},
                                                        {"Krankheit", "3.3.2025 - 04.03.2025"},
                                                        {"Urlaub", "05.03.2025 - 05.03.2025"}}));
    EXPECT_EQ(map.at(8).at(10).size(), 1u);
}

TEST(WeekMap, CellColourComesFromTheFirstEntry) {
    EXPECT_EQ(week_cell_color({}), "white");
    EXPECT_EQ(week_cell_color({{"Urlaub", "a"}, {"Krankheit", "b"}}), *reason_color("Urlaub"));
    EXPECT_EQ(week_cell_color({{"Krankheit", "b"}, {"Urlaub", "a"}}), *reason_color("Krankheit"));
    // Only the first entry counts: an unknown first reason gives white even when a known one
    // follows.
    EXPECT_EQ(week_cell_color({{"Kur", "a"}, {"Urlaub", "b"}}), "white");
}

TEST(WeekMap, TooltipListsEachAbsenceOnce) {
    // Repeats are shown once, in first-seen order, each as the reason with its range in
    // parentheses below; blocks are separated by a blank line.
    EXPECT_EQ(week_cell_tooltip({{"Urlaub", "01.03.2025 - 05.03.2025"},
                                 {"Urlaub", "01.03.2025 - 05.03.2025"},
                                 {"Krankheit", "06.03.2025 - 06.03.2025"},
                                 {"Urlaub", "01.03.2025 - 05.03.2025"}}),
              "Urlaub\n(01.03.2025 - 05.03.2025)\n\nKrankheit\n(06.03.2025 - 06.03.2025)");
    EXPECT_EQ(week_cell_tooltip({{"Urlaub", "x"}}), "Urlaub\n(x)");
    EXPECT_EQ(week_cell_tooltip({}), "");
}

}  // namespace
}  // namespace merido::core
