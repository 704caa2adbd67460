/*
 * Tests the building blocks of the list view. list_period turns a year, month and scope into the
 * shown date range and column width, and list_heading and list_heading_color style each day
 * column. list_user_statement builds the parameterised user query, and ListDayMap resolves absence
 * rows into a reason per person and column. list_name_cell and list_body_cell style the name and
 * day cells. list_grid ties these together: one row per user in query order and one column per day
 * of the period, with each cell found in the day map by the user's name.
 */
#include "core/list_view.h"

#include <gtest/gtest.h>

#include "core/dates.h"
#include "test_dates.h"

namespace merido::core {
namespace {

using test_support::date;

TEST(ListPeriod, ScopeGivesDaysAndColumnWidth) {
    struct Case {
        int year, month;
        const char* scope;
        const char* first;
        int days, width;
        bool year_scope;
    };
    // Only the exact scope "year" selects the whole year with width 25; any other scope text
    // selects that month with width 35. The 2024 rows show the leap day counted in both scopes.
    const Case cases[] = {
        {2024, 6, "year", "01.01.2024", 366, 25, true},
        {2025, 6, "year", "01.01.2025", 365, 25, true},
        {2024, 2, "month", "01.02.2024", 29, 35, false},
        {2025, 2, "month", "01.02.2025", 28, 35, false},
        {2025, 12, "month", "01.12.2025", 31, 35, false},
        {2025, 4, "Quartal", "01.04.2025", 30, 35, false},  // anything else is a month
    };
    for (const auto& c : cases) {
        const auto period = list_period(c.year, c.month, c.scope);
        EXPECT_EQ(period.first, date(c.first)) << c.first;
        EXPECT_EQ(period.day_count, c.days) << c.first;
        EXPECT_EQ(period.column_width, c.width) << c.first;
        EXPECT_EQ(period.year_scope, c.year_scope) << c.first;
    }
    // last() is the final day of the period, inclusive.
    EXPECT_EQ(list_period(2024, 1, "year").last(), date("31.12.2024"));
    EXPECT_EQ(list_period(2024, 2, "month").last(), date("29.02.2024"));
}

TEST(ListHeading, FourColourRulesInOrder) {
    struct Case {
        const char* day;
        bool year_scope;
        const char* expected;
    };
    // Priority order: first of the month in year scope, then weekend, then even month in month
    // scope, and otherwise the default shade. 01.04.2025 is a Tuesday in April, so it gets the
    // even-month shade.
    const Case cases[] = {
        {"05.03.2024", false, "#ebf5fb"},  // weekday of an odd month
        {"06.02.2024", false, "#d6eaf8"},  // weekday of an even month
        {"03.02.2024", false, "#bdc3c7"},  // Saturday beats the even month
        {"06.02.2024", true, "#ebf5fb"},   // no even-month shade in year scope
        {"01.06.2024", true, "#f39c12"},   // first of the month, a Saturday, in year scope
        {"02.06.2024", true, "#bdc3c7"},   // Sunday
        {"01.05.2024", true, "#f39c12"},
        {"01.06.2024", false, "#bdc3c7"},  // no first-of-month mark in month scope
        {"01.04.2025", false, "#d6eaf8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list_heading_color(date(c.day), c.year_scope), c.expected) << c.day;
}

TEST(ListHeading, DayNumberAboveWeekdayStackedFromTheTop) {
    const auto heading = list_heading(date("02.06.2024"), true);
    EXPECT_EQ(heading.layout, HeadingLayout::stacked_top);
    ASSERT_EQ(heading.lines.size(), 2u);
    // The day number is unpadded and comes first; the two-letter German weekday name follows.
    EXPECT_EQ(heading.lines[0], (TimelineText{"2", 8, true, ""}));
    EXPECT_EQ(heading.lines[1], (TimelineText{"So", 7, false, ""}));
    EXPECT_EQ(list_heading(date("03.06.2024"), true).lines[1].text, "Mo");
}

TEST(ListUserStatement, FiltersAddConditionsAndParametersInOrder) {
    struct Case {
        ListFilters filters;
        std::string sort;
        std::string where_tail;
        std::vector<StatementParam> params;
        std::string order;
    };
    // "Alle Abteilungen" and an empty department both mean no department filter. A manager key and
    // a department id each add one condition, numbered in the order their parameters are pushed.
    // An unknown or empty sort text falls back to name ascending.
    const Case cases[] = {
        {{"Alle Abteilungen", {}, {}}, "Name (A-Z)", "WHERE u.company_key = $1", {"acme"},
         "ORDER BY u.real_name ASC"},
        {{"", {}, {}}, "Name (Z-A)", "WHERE u.company_key = $1", {"acme"},
         "ORDER BY u.real_name DESC"},
        {{"Technik", {}, {}}, "Team/Abt. (A-Z)", "WHERE u.company_key = $1 AND u.department = $2",
         {"acme", "Technik"}, "ORDER BY u.department ASC, md.name ASC, u.real_name ASC"},
        {{"Alle Abteilungen", "MK-1", 7}, "irgendwas",
         "WHERE u.company_key = $1 AND u.manager_key = $2 AND u.manager_department_id = $3",
         {"acme", "MK-1", std::int64_t{7}}, "ORDER BY u.real_name ASC"},
        {{"Technik", "MK-1", {}}, "",
         "WHERE u.company_key = $1 AND u.department = $2 AND u.manager_key = $3",
         {"acme", "Technik", "MK-1"}, "ORDER BY u.real_name ASC"},
    };
    for (const auto& c : cases) {
        // In every case the company key is parameter $1, and each later filter takes the next
        // placeholder number.
        const auto statement = list_user_statement("acme", c.filters, c.sort);
        // WHERE and ORDER BY are matched as one substring, so they must sit next to each other
        // with a single space between.
        EXPECT_NE(statement.sql.find(c.where_tail + " " + c.order), std::string::npos)
            << statement.sql;
        EXPECT_EQ(statement.params, c.params) << statement.sql;
        EXPECT_TRUE(statement.sql.starts_with(
            "SELECT u.id, u.real_name, u.department, md.name, d.color FROM users u "
            "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
            "LEFT JOIN departments d ON u.department = d.name AND u.company_key = d.company_key "))
            << statement.sql;
    }
}

TEST(ListDayMap, DaysInsideThePeriodByNameLaterRowsWin) {
    const auto march = list_period(2025, 3, "month");
    // Rows are clipped to March, and column 0 is 1 March. Where rows overlap, the later row wins,
    // so Anna's 3 March is Homeoffice rather than Urlaub. Ben's February row lies wholly outside
    // the period and adds nothing, and short dates such as 3.3.2025 are read.
    const ListDayMap days(march, {
                                     {"Anna", "28.02.2025", "03.03.2025", "Urlaub"},
                                     {"Anna", "3.3.2025", "4.3.2025", "Homeoffice"},
                                     {"Ben", "30.03.2025", "02.04.2025", "Krankheit"},
                                     {"Ben", "01.02.2025", "28.02.2025", "Urlaub"},
                                     {std::nullopt, "10.03.2025", "10.03.2025", "Fortbildung"},
                                 });
    struct Case {
        std::optional<std::string> name;
        int column;
        const char* expected;  // nullptr: no absence
    };
    // Names must match exactly. A missing name and an empty string are different keys, and the row
    // with no name is found only by a lookup with no name.
    const Case cases[] = {
        {"Anna", 0, "Urlaub"},      {"Anna", 1, "Urlaub"},     {"Anna", 2, "Homeoffice"},
        {"Anna", 3, "Homeoffice"},  {"Anna", 4, nullptr},      {"Ben", 28, nullptr},
        {"Ben", 29, "Krankheit"},   {"Ben", 30, "Krankheit"},  {"Ben", 31, nullptr},
        {"Carla", 0, nullptr},      {std::nullopt, 9, "Fortbildung"},
        {"", 9, nullptr},
    };
    for (const auto& c : cases) {
        const std::string* reason = days.reason(c.name, c.column);
        if (c.expected) {
            ASSERT_NE(reason, nullptr) << c.name.value_or("<null>") << " " << c.column;
            EXPECT_EQ(*reason, c.expected) << c.name.value_or("<null>") << " " << c.column;
        } else {
            EXPECT_EQ(reason, nullptr) << c.name.value_or("<null>") << " " << c.column;
        }
    }
    EXPECT_EQ(days.unreadable(), 0);
}

TEST(ListDayMap, AnAbsenceWhoseDatesDoNotReadIsLeftOut) {
    const auto march = list_period(2025, 3, "month");
    const ListDayMap days(march, {
                                     {"Anna", "31.04.2025", "02.03.2025", "Urlaub"},
                                     {"Anna", "05.03.2025", "2025-03-06", "Urlaub"},
                                     {"Anna", "10.03.2025", "10.03.2025", "Krankheit"},
                                 });
    // A row whose start or end does not parse is counted and dropped whole, so even its readable
    // date contributes no days.
    EXPECT_EQ(days.unreadable(), 2);
    EXPECT_EQ(days.reason("Anna", 0), nullptr);
    EXPECT_EQ(days.reason("Anna", 4), nullptr);
    ASSERT_NE(days.reason("Anna", 9), nullptr);
    EXPECT_EQ(*days.reason("Anna", 9), "Krankheit");
}

TEST(ListNameCell, SecondLineAndColours) {
    struct Case {
        ListUser user;
        const char* second, *background, *foreground;
    };
    // A non-empty team becomes the second line; otherwise the department is used, and otherwise a
    // dash. A missing or empty colour falls back to one fixed background.
    const Case cases[] = {
        {{"Anna", "Technik", "Team Nord", "#1abc9c"}, "Team Nord", "#1abc9c", "white"},
        {{"Ben", "Technik", std::nullopt, "#ecf0f1"}, "Technik", "#ecf0f1", "black"},
        {{"Carla", "Technik", "", std::nullopt}, "Technik", "#95a5a6", "white"},
        {{"Dora", std::nullopt, std::nullopt, std::nullopt}, "-", "#95a5a6", "white"},
        {{"Emil", "", std::nullopt, ""}, "-", "#95a5a6", "white"},
    };
    for (const auto& c : cases) {
        const auto row = list_name_cell(c.user);
        EXPECT_EQ(row.name, *c.user.real_name);
        EXPECT_EQ(row.second_line, c.second) << row.name;
        EXPECT_EQ(row.background, c.background) << row.name;
        EXPECT_EQ(row.foreground, c.foreground) << row.name;
    }
}

TEST(ListBodyCell, ReasonColourTooltipAndHouse) {
    struct Case {
        const char* reason;  // nullptr: a free day
        bool weekend;
        const char* background;
        bool house;
    };
    // Each known reason has its own colour, and an unknown reason such as Sabbatical gets a shared
    // fallback; only Homeoffice adds the symbol. A free day is white on weekdays and shaded on
    // weekends, while absence colours ignore the weekend flag.
    const Case cases[] = {
        {nullptr, false, "white", false},      {nullptr, true, "#f2f3f4", false},
        {"Urlaub", false, "#f39c12", false},   {"Krankheit", true, "#e74c3c", false},
        {"Homeoffice", false, "#3498db", true}, {"Sabbatical", true, "#ccc", false},
        {"keine Angaben", false, "#f39c12", false},
    };
    for (const auto& c : cases) {
        const std::string reason = c.reason ? c.reason : "";
        // The name holds brackets and braces, and the tooltip must copy it unchanged, followed by
        // ": " and the reason.
        const auto cell = list_body_cell("Anna [x] {y}", c.reason ? &reason : nullptr, c.weekend);
        EXPECT_EQ(cell.background, c.background) << reason;
        if (c.reason) {
            EXPECT_EQ(cell.tooltip, "Anna [x] {y}: " + reason);
        } else {
            EXPECT_FALSE(cell.tooltip);
        }
        EXPECT_EQ(cell.symbol.has_value(), c.house) << reason;
        if (c.house) {
            EXPECT_EQ(*cell.symbol, (TimelineText{"\xF0\x9F\x8F\xA0", 12, false, "white"}));
        }
    }
}

TEST(ListGrid, RowsInStatementOrderCellsLookUpTheDayMapByName) {
    const auto period = list_period(2024, 1, "year");
    // Ben's absence runs into 2025; only 31.12.2024 falls inside the period, at column 365.
    ListDayMap days(period, {{"Anna", "01.06.2024", "02.06.2024", "Homeoffice"},
                             {"Ben", "31.12.2024", "02.01.2025", "Sabbatical"}});
    auto grid = list_grid(period,
                          {{"Ben", "Technik", {}, {}}, {"Anna", {}, {}, {}}, {"Anna", {}, {}, {}},
                           {"Carla", {}, {}, {}}},
                          std::move(days));
    EXPECT_EQ(grid.column_count(), 366);
    EXPECT_EQ(grid.column_width(), 25);
    EXPECT_EQ(grid.row_count(), 4);
    EXPECT_EQ(grid.row(0).name, "Ben");
    // Column 152 is 1 June 2024, since 31+29+31+30+31 = 152 days come before it in the leap year.
    EXPECT_EQ(grid.heading(152).background, "#f39c12");  // 1 June
    EXPECT_EQ(grid.heading(152).lines[1].text, "Sa");
    EXPECT_EQ(grid.cell(0, 365).background, "#ccc");
    EXPECT_EQ(grid.cell(0, 365).tooltip, "Ben: Sabbatical");
    // Two people of the same name share one set of days.
    for (int row : {1, 2}) {
        EXPECT_EQ(grid.cell(row, 152).background, "#3498db");
        EXPECT_EQ(grid.cell(row, 153).tooltip, "Anna: Homeoffice");
        EXPECT_TRUE(grid.cell(row, 153).symbol);
    }
    // Carla has no absences, so Saturday 1 June gets the weekend free colour and Monday 3 June
    // plain white without a tooltip.
    EXPECT_EQ(grid.cell(3, 152).background, "#f2f3f4");  // a free Saturday
    EXPECT_EQ(grid.cell(3, 154).background, "white");
    EXPECT_FALSE(grid.cell(3, 154).tooltip);
}

}  // namespace
}  // namespace merido::core
