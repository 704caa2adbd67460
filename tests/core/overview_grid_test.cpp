/*
 * Checks how overview_grid lays out a year. There is one column per ISO week, with a grey, bold,
 * centred "KW" heading. Rows follow the order of the people passed in. Each cell takes its colour
 * and tooltip from the week map entries of that row's person. The cell test feeds in a map built
 * by build_week_map from dated absences, so week numbering and person matching are checked
 * together.
 */
#include "core/overview_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vocabulary.h"

namespace merido::core {
namespace {

TEST(OverviewGrid, OneColumnPerIsoWeekWithCentredBoldHeadings) {
    // Each pair is a year and its ISO week count. 2020 is a leap year starting on a Wednesday and
    // 2026 starts on a Thursday, so both have 53 weeks.
    const std::pair<int, int> cases[] = {{2020, 53}, {2021, 52}, {2025, 52}, {2026, 53}};
    for (const auto& [year, weeks] : cases) {
        // With no people and an empty week map there are no rows, but the columns still cover
        // every week of the year.
        const auto grid = overview_grid(year, {}, {});
        EXPECT_EQ(grid.column_count(), weeks) << year;
        EXPECT_EQ(grid.row_count(), 0);
        EXPECT_EQ(grid.column_width(), COL_WIDTH);
        EXPECT_EQ(grid.width(), weeks * COL_WIDTH);
        // Checking the last heading ties the column count to the label: index weeks - 1 must read
        // "KW52" or "KW53".
        const auto& last = grid.heading(weeks - 1);
        EXPECT_EQ(last.background, "#d5d8dc");
        EXPECT_EQ(last.layout, HeadingLayout::centred);
        EXPECT_EQ(last.lines,
                  (std::vector<TimelineText>{{"KW" + std::to_string(weeks), 9, true, ""}}));
    }
}

TEST(OverviewGrid, RowsInGivenOrderWithTeamOrDash) {
    // Each person is an id, a name and an optional team. Ids 2, 1, 3 come out in that order, so
    // rows are not sorted by id. A missing team shows "-", while an empty team stays empty.
    const auto grid =
        overview_grid(2025, {{2, "Bert", std::nullopt}, {1, "Anna", "Montage"}, {3, "", ""}}, {});
    ASSERT_EQ(grid.row_count(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"Bert", "-"}, {"Anna", "Montage"}, {"", ""}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.row(r).name, expected[r].first);
        EXPECT_EQ(grid.row(r).second_line, expected[r].second);
        EXPECT_EQ(grid.row(r).background, "#3498db");
        EXPECT_EQ(grid.row(r).foreground, "white");
    }
}

TEST(OverviewGrid, CellsShowTheWeekMapOfTheirRowsPerson) {
    // Each absence is a person id, a start and an end as dd.mm.yyyy text, and a reason. 30.12.2024
    // lies in ISO week 1 of 2025, so it lands in column 0 of the 2025 grid.
    const std::vector<OverviewAbsence> absences{
        {1, "15.01.2025", "17.01.2025", "Urlaub"},      // week 3
        {1, "16.01.2025", "16.01.2025", "Krankheit"},   // week 3, second
        {2, "30.12.2024", "03.01.2025", "Kur"},         // week 1, unknown reason
        {9, "10.03.2025", "10.03.2025", "Urlaub"},      // nobody in the grid
    };
    const auto grid = overview_grid(
        2025, {{2, "Bert", std::nullopt}, {1, "Anna", std::nullopt}, {4, "Cleo", std::nullopt}},
        build_week_map(absences, 2025));
    struct Case {
        int row, column;
        std::string background;
        std::optional<std::string> tooltip;
    };
    // Rows and columns are zero-based, so row 1 is Anna (id 1) and column 2 is week 3. Her two
    // week-3 absences share one tooltip, separated by a blank line. The background comes from the
    // first reason. "Kur" has no colour, so its cell stays white but still shows a tooltip. Person
    // 9 has no row and changes nothing, and Cleo has no absences at all.
    const Case cases[] = {
        {1, 2, *reason_color("Urlaub"),
         "Urlaub\n(15.01.2025 - 17.01.2025)\n\nKrankheit\n(16.01.2025 - 16.01.2025)"},
        {1, 1, "white", std::nullopt},
        {1, 3, "white", std::nullopt},
        {0, 0, "white", "Kur\n(30.12.2024 - 03.01.2025)"},
        {0, 2, "white", std::nullopt},
        {2, 9, "white", std::nullopt},
        {2, 51, "white", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto cell = grid.cell(c.row, c.column);
        EXPECT_EQ(cell.background, c.background) << c.row << "/" << c.column;
        EXPECT_EQ(cell.tooltip, c.tooltip) << c.row << "/" << c.column;
        // No cell built from the week map carries a symbol.
        EXPECT_FALSE(cell.symbol.has_value());
    }
}

}  // namespace
}  // namespace merido::core
