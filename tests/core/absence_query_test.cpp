/*
 * Tests build_absence_query, which yields SQL text plus an ordered parameter list, and the colour
 * and date helpers used with its rows. The parameterised suite compares the conditions from the
 * company key on and the whole parameter list for each calendar and filter mix. Further tests pin
 * the column list and joins and show that user values travel only as parameters. Others cover
 * which filters make colours individual, how employee_colors picks one colour per name, and how
 * date_in_absence bounds a day.
 */
#include "core/absence_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/colors.h"

namespace merido::core {
namespace {

using Params = std::vector<QueryParam>;

// The part of the statement after the two period conditions: the company, then the filters.
std::string filter_tail(const AbsenceQuery& query) {
    // If the company condition is missing the whole statement is returned, so a failed comparison
    // shows all of it.
    const auto at = query.text.find("u.company_key = $3");
    return at == std::string::npos ? query.text : query.text.substr(at);
}

struct QueryCase {
    const char* name;
    const char* cal_type;
    CalendarFilters filters;
    std::string tail;
    Params extra_params;  // after end, start, company key
};

class AbsenceQueryCases : public ::testing::TestWithParam<QueryCase> {};

TEST_P(AbsenceQueryCases, ConditionsAndParametersInOrder) {
    const auto& c = GetParam();
    // The parameters always start with the period end as $1, the start as $2 and the company as
    // $3; filter values follow from $4 in the order department, manager key, team id.
    const auto query = build_absence_query("01.03.2025", "31.03.2025", "firma", c.cal_type, c.filters);
    EXPECT_EQ(filter_tail(query), c.tail);
    Params expected{std::string("31.03.2025"), std::string("01.03.2025"), std::string("firma")};
    expected.insert(expected.end(), c.extra_params.begin(), c.extra_params.end());
    EXPECT_EQ(query.params, expected);
    EXPECT_EQ(query.text.find("ORDER BY"), std::string::npos);
}

const CalendarFilters kNone{};
const CalendarFilters kDept{false, "Vertrieb", std::nullopt, std::nullopt};
// A department value that counts as no filter: on the office calendar it adds neither a condition
// nor a parameter.
const CalendarFilters kAllDepts{false, "Alle Abteilungen", std::nullopt, std::nullopt};
const CalendarFilters kGroupTeam{false, "", std::string("MK-1"), 7};
// Quotes and brackets in the values show that they are passed unchanged as parameters, never
// written into the text.
const CalendarFilters kEverything{true, "Lager \"[x]\"", std::string("MK'1"), 42};

// The calendar name goes into the text as a literal, while filter values become numbered
// parameters; the office honours only the department, the workshop only manager key and team, and
// "Alle" adds no calendar condition but honours every filter. The home-office condition sits right
// after the company, so AllWithEveryFilter gives $4 department, $5 manager key, $6 team 42.
INSTANTIATE_TEST_SUITE_P(
    Builder, AbsenceQueryCases,
    ::testing::Values(
        QueryCase{"OfficeUnfiltered", "Büro", kNone,
                  "u.company_key = $3 AND a.calendar = 'Büro'", {}},
        QueryCase{"OfficeCatchAllAddsNothing", "Büro", kAllDepts,
                  "u.company_key = $3 AND a.calendar = 'Büro'", {}},
        QueryCase{"OfficeDepartment", "Büro", kDept,
                  "u.company_key = $3 AND a.calendar = 'Büro' AND COALESCE(u.department,'') = $4",
                  {std::string("Vertrieb")}},
        // The office calendar ignores the workshop's filters.
        QueryCase{"OfficeIgnoresGroupAndTeam", "Büro", kGroupTeam,
                  "u.company_key = $3 AND a.calendar = 'Büro'", {}},
        QueryCase{"WorkshopIgnoresDepartment", "Werkstatt", kDept,
                  "u.company_key = $3 AND a.calendar = 'Werkstatt'", {}},
        QueryCase{"WorkshopGroupAndTeam", "Werkstatt", kGroupTeam,
                  "u.company_key = $3 AND a.calendar = 'Werkstatt' AND u.manager_key = $4 AND "
                  "u.manager_department_id = $5",
                  {std::string("MK-1"), std::int64_t{7}}},
        QueryCase{"WorkshopTeamOnly", "Werkstatt",
                  CalendarFilters{false, "", std::nullopt, 9},
                  "u.company_key = $3 AND a.calendar = 'Werkstatt' AND u.manager_department_id = $4",
                  {std::int64_t{9}}},
        QueryCase{"AllHasNoCalendarCondition", "Alle", kNone, "u.company_key = $3", {}},
        QueryCase{"AllWithEveryFilter", "Alle", kEverything,
                  "u.company_key = $3 AND a.reason = 'Homeoffice' AND "
                  "COALESCE(u.department,'') = $4 AND u.manager_key = $5 AND "
                  "u.manager_department_id = $6",
                  {std::string("Lager \"[x]\""), std::string("MK'1"), std::int64_t{42}}},
        QueryCase{"HomeOfficeOnlyOnOffice", "Büro", CalendarFilters{true, "", {}, {}},
                  "u.company_key = $3 AND a.reason = 'Homeoffice' AND a.calendar = 'Büro'", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The statement must begin with exactly this column list and these joins, since rfind from
// position 0 only matches at the start; departments are joined on both name and company key.
TEST(AbsenceQuery, ColumnsJoinsAndPeriodConditions) {
    const auto query = build_absence_query("01.01.2025", "31.12.2025", "k", "Büro", {});
    const std::string& text = query.text;
    EXPECT_EQ(text.rfind("SELECT u.real_name, a.start_date, a.end_date, a.reason, u.department, "
                         "md.color, d.color FROM absences a JOIN users u ON a.user_id = u.id "
                         "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
                         "LEFT JOIN departments d ON d.name = u.department AND "
                         "d.company_key = u.company_key WHERE ",
                         0),
              0u);
    // The stored texts are read only through the guarded form, the bounds as given.
    EXPECT_NE(text.find("END END END) <= to_date($1, 'DD.MM.YYYY')"), std::string::npos);
    EXPECT_NE(text.find("END END END) >= to_date($2, 'DD.MM.YYYY')"), std::string::npos);
    // The <= test against the period end $1 must come before the >= test against the period start
    // $2.
    EXPECT_LT(text.find("<= to_date($1"), text.find(">= to_date($2"));
}

TEST(AbsenceQuery, NoUserTextEverEntersTheStatement) {
    // Each text field holds SQL fragments; none may appear in the statement for any calendar, and
    // neither may the company key "k'k".
    const CalendarFilters filters{true, "x' OR '1'='1", std::string("'); DROP TABLE users; --"), 1};
    for (const char* cal : {"Büro", "Werkstatt", "Alle"}) {
        const auto query = build_absence_query("01.01.2025", "31.01.2025", "k'k", cal, filters);
        EXPECT_EQ(query.text.find("OR '1'"), std::string::npos) << cal;
        EXPECT_EQ(query.text.find("DROP"), std::string::npos) << cal;
        EXPECT_EQ(query.text.find("k'k"), std::string::npos) << cal;
    }
}

struct IndividualCase {
    const char* cal_type;
    CalendarFilters filters;
    bool individual;
};

TEST(IndividualColors, OnlyTheCalendarsOwnFiltersCount) {
    // individual_colors holds only when the calendar's own filter is set: a real department for
    // the office, a manager key or team for the workshop; the catch-all department, the other
    // calendar's filters and home office alone do not count.
    const IndividualCase cases[] = {
        {"Büro", kNone, false},
        {"Büro", kAllDepts, false},
        {"Büro", kDept, true},
        {"Büro", kGroupTeam, false},
        {"Büro", CalendarFilters{true, "", {}, {}}, false},
        {"Werkstatt", kNone, false},
        {"Werkstatt", kDept, false},
        {"Werkstatt", CalendarFilters{false, "", std::string("MK"), {}}, true},
        {"Werkstatt", CalendarFilters{false, "", {}, 3}, true},
        {"Werkstatt", CalendarFilters{true, "", {}, {}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(individual_colors(c.cal_type, c.filters), c.individual)
            << c.cal_type << " " << c.filters.department;
    }
}

struct ColorCase {
    const char* name;
    const char* cal_type;
    bool individual;
    ColorSource row;
    std::string expected;
};

TEST(EmployeeColors, FirstMatchingRuleWins) {
    // The office uses the department colour; the workshop uses the team colour, then the
    // department colour. A missing or empty colour, or individual colours, fall back to the stable
    // colour of the name, and a null name is stored under the empty key.
    const std::string anna = stable_color_for_key("Anna");
    const ColorCase cases[] = {
        {"office department colour", "Büro", false, {"Anna", std::nullopt, "#1abc9c"}, "#1abc9c"},
        {"office no department colour", "Büro", false, {"Anna", std::nullopt, std::nullopt}, anna},
        {"office empty colour", "Büro", false, {"Anna", std::nullopt, ""}, anna},
        {"office ignores team", "Büro", false, {"Anna", "#111111", std::nullopt}, anna},
        {"office filtered", "Büro", true, {"Anna", std::nullopt, "#1abc9c"}, anna},
        {"workshop team", "Werkstatt", false, {"Anna", "#222222", "#1abc9c"}, "#222222"},
        {"workshop empty team", "Werkstatt", false, {"Anna", "", "#1abc9c"}, "#1abc9c"},
        {"workshop department", "Werkstatt", false, {"Anna", std::nullopt, "#1abc9c"}, "#1abc9c"},
        {"workshop nothing", "Werkstatt", false, {"Anna", std::nullopt, std::nullopt}, anna},
        {"workshop filtered", "Werkstatt", true, {"Anna", "#222222", "#1abc9c"}, anna},
        {"null name", "Büro", true, {std::nullopt, std::nullopt, std::nullopt}, "#e15be5"},
    };
    for (const auto& c : cases) {
        const auto colors = employee_colors({c.row}, c.cal_type, c.individual);
        ASSERT_EQ(colors.size(), 1u) << c.name;
        EXPECT_EQ(colors.begin()->second, c.expected) << c.name;
        EXPECT_EQ(colors.begin()->first, c.row.name.value_or("")) << c.name;
    }
}

TEST(EmployeeColors, ALaterRowOfTheSameNameReplacesTheEarlier) {
    // Rows are folded into a map by name, so the third row overrides Anna's first colour and the
    // result is ordered by name.
    const auto colors = employee_colors(
        {{"Anna", std::nullopt, "#000001"}, {"Ben", std::nullopt, "#000002"},
         {"Anna", std::nullopt, "#000003"}},
        "Büro", false);
    EXPECT_EQ(colors, (std::map<std::string, std::string>{{"Anna", "#000003"}, {"Ben", "#000002"}}));
}

struct ContainmentCase {
    const char* day;
    const char* start;
    const char* end;
    bool inside;
};

TEST(DateInAbsence, InclusiveAndStrict) {
    // Both bounds count and one-digit day and month are read as dates; an impossible date such as
    // 31.04 on either side, an end before the start, an empty text, a two-digit year or a trailing
    // space makes the answer false, while a range may cross the year.
    const ContainmentCase cases[] = {
        {"10.03.2025", "10.03.2025", "12.03.2025", true},
        {"12.03.2025", "10.03.2025", "12.03.2025", true},
        {"09.03.2025", "10.03.2025", "12.03.2025", false},
        {"13.03.2025", "10.03.2025", "12.03.2025", false},
        {"05.03.2025", "5.3.2025", "5.3.2025", true},
        {"5.3.2025", "04.03.2025", "06.03.2025", true},
        {"20.04.2025", "01.04.2025", "31.04.2025", false},
        {"31.04.2025", "01.04.2025", "30.04.2025", false},
        {"10.03.2025", "12.03.2025", "08.03.2025", false},
        {"10.03.2025", "", "12.03.2025", false},
        {"10.03.2025", "10.03.25", "12.03.2025", false},
        {"10.03.2025", "10.03.2025 ", "12.03.2025", false},
        {"01.01.2025", "30.12.2024", "02.01.2025", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date_in_absence(c.day, c.start, c.end), c.inside)
            << c.day << " in " << c.start << ".." << c.end;
    }
}

}  // namespace
}  // namespace merido::core
