/*
 * Builds, for one company, the statements its screens run, using the same core builders the
 * screens use. The bound values come from that company's seeded rows and today's date. It first
 * reads a manager who has a team and an employee, then derives the current month and year ranges.
 * Each SQL text is then paired with the values its screen would bind.
 */
#include "support/tenant_statements.h"

#include <chrono>
#include <stdexcept>
#include <variant>

#include "core/absence_query.h"
#include "core/dates.h"
#include "core/list_view.h"
#include "core/overview_statements.h"
#include "core/screen_statements.h"
#include "core/vocabulary.h"

namespace merido::test {
namespace {

// Turns a builder's list of variant values into db::Params by visiting each alternative, so any
// variant whose alternatives db::Params accepts works.
template <typename Variant>
db::Params bound(const std::vector<Variant>& values) {
    db::Params params;
    for (const auto& value : values)
        std::visit([&params](const auto& v) { params.emplace_back(v); }, value);
    return params;
}

// Throws, naming the query, when no row matches, so an unseeded company fails at once instead of
// binding missing values.
db::Row first_row(db::Session& session, const std::string& query, const db::Params& params) {
    session.db_execute(query, params);
    auto row = session.fetchone();
    if (!row) throw std::runtime_error("no seeded row for: " + query);
    return *row;
}

}  // namespace

std::vector<ScreenStatement> screen_statements(db::Session& session,
                                               const std::string& company_key) {
    using namespace std::chrono;
    // Only a manager with a team will do, because the team-filtered statements need a real team id
    // and that manager's key; ORDER BY id makes the choice repeatable.
    const db::Row manager = first_row(
        session,
        "SELECT username, manager_key, manager_department_id FROM users "
        "WHERE company_key = $1 AND role = $2 AND manager_department_id IS NOT NULL ORDER BY id",
        {company_key, std::string(core::ROLE_MANAGER)});
    const db::Row employee =
        first_row(session, "SELECT id FROM users WHERE company_key = $1 AND role = $2 ORDER BY id",
                  {company_key, std::string(core::ROLE_EMPLOYEE)});
    const std::string manager_key = manager.text(1);
    const std::int64_t team = manager.integer(2);

    const year_month_day today = core::today_local();
    const int year_now = static_cast<int>(today.year());
    // `last` picks the month's real final day, for example 29 for February in a leap year.
    const std::string month_first = core::format_date(today.year() / today.month() / 1);
    const std::string month_last = core::format_date(today.year() / today.month() / last);
    const std::string year_first = core::format_date(today.year() / January / 1);
    const std::string year_last = core::format_date(today.year() / December / 31);

    core::CalendarFilters every_department;
    every_department.department = core::ALL_DEPARTMENTS;
    // one_team copies every_department and narrows it to the manager's key and team.
    core::CalendarFilters one_team = every_department;
    one_team.manager_key = manager_key;
    one_team.team_id = team;
    auto calendar = [&](const char* name, const std::string& from, const std::string& to,
                        std::string_view cal_type, const core::CalendarFilters& filters) {
        const auto query = core::build_absence_query(from, to, company_key, cal_type, filters);
        return ScreenStatement{name, query.text, bound(query.params)};
    };
    core::ListFilters list_filters;
    list_filters.department = core::ALL_DEPARTMENTS;
    const auto list_users =
        core::list_user_statement(company_key, list_filters, core::SORT_NAME_ASC);
    // The overview statements are built with the first sort choice.
    const std::string first_sort(core::OVERVIEW_SORT_CHOICES[0]);

    // Parameter order follows each statement. The overview absence statements bind the company key
    // first and the manager key second, while the teams and people overviews bind the manager key
    // first.
    return {
        {"sign-in", core::SIGN_IN_USER_STATEMENT, {manager.text(0), company_key}},
        {"entry screen list", core::USER_ABSENCES_STATEMENT, {employee.integer(0)}},
        calendar("month grid, office", month_first, month_last, core::CALENDAR_OFFICE,
                 every_department),
        calendar("month grid, workshop team", month_first, month_last, core::CALENDAR_WORKSHOP,
                 one_team),
        calendar("year grid, office", year_first, year_last, core::CALENDAR_OFFICE,
                 every_department),
        {"year list, people", list_users.sql, bound(list_users.params)},
        calendar("year list, absences", year_first, year_last, core::CALENDAR_ALL,
                 every_department),
        {"overview, teams", core::overview_teams_statement(), {manager_key, company_key}},
        {"overview, people",
         core::overview_users_statement(first_sort, false),
         {manager_key, company_key}},
        {"overview, people of team",
         core::overview_users_statement(first_sort, true),
         {manager_key, company_key, team}},
        {"overview, absences",
         core::overview_absences_statement(false),
         {company_key, manager_key, std::int64_t{year_now}}},
        {"overview, absences of team",
         core::overview_absences_statement(true),
         {company_key, manager_key, std::int64_t{year_now}, team}},
        {"admin absence overview", core::COMPANY_ABSENCES_STATEMENT, {company_key}},
    };
}

}  // namespace merido::test
