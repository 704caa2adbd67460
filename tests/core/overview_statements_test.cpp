/*
 * Checks the SQL text behind the overview. Only the exact listed sort choices turn into an ORDER
 * BY clause, and anything else yields no order, so typed text never enters the statement. Choosing
 * a team adds a numbered parameter for the team id. The team filter also fixes the order to name,
 * whatever was chosen.
 */
#include "core/overview_statements.h"

#include <gtest/gtest.h>

#include <string>

namespace merido::core {
namespace {

TEST(OverviewStatements, SortChoicesGiveTheirOrder) {
    struct Case {
        std::string_view choice;
        std::optional<std::string> order;
    };
    // Matching is exact and case-sensitive: "name (a-z)" is refused. Text that looks like SQL
    // gives nullopt rather than being copied in.
    const Case cases[] = {
        {"Name (A-Z)", "u.real_name ASC, u.id"},
        {"Name (Z-A)", "u.real_name DESC, u.id"},
        {"Team (A-Z)", "u.manager_department_id ASC, u.real_name ASC, u.id"},
        {"Team (Z-A)", "u.manager_department_id DESC, u.real_name ASC, u.id"},
        {"name (a-z)", std::nullopt},
        {"; DROP TABLE users", std::nullopt},
    };
    // Every order ends with u.id, so people with equal names or teams still come out in a fixed
    // order.
    for (const auto& c : cases) EXPECT_EQ(overview_order_by(c.choice), c.order) << c.choice;
}

TEST(OverviewStatements, UserStatementTakesTheTeamOnlyWhenChosen) {
    // Without a team, the statement uses only two parameters and the chosen sort.
    const auto all = overview_users_statement("Team (Z-A)", false);
    EXPECT_EQ(all.find("$3"), std::string::npos);
    EXPECT_TRUE(all.ends_with("ORDER BY u.manager_department_id DESC, u.real_name ASC, u.id"));
    // With a team, the sort text is ignored and the name order is used.
    const auto team = overview_users_statement("whatever was typed", true);
    EXPECT_NE(team.find("u.manager_department_id = $3"), std::string::npos);
    EXPECT_TRUE(team.ends_with("ORDER BY u.real_name ASC, u.id"));
}

// The absence statement already numbers three parameters, so the team filter becomes $4.
TEST(OverviewStatements, AbsenceStatementNumbersTheTeamLast) {
    EXPECT_EQ(overview_absences_statement(false).find("$4"), std::string::npos);
    EXPECT_NE(overview_absences_statement(true).find("u.manager_department_id = $4"),
              std::string::npos);
    // The year is read through the tolerant date reading, never by character positions.
    EXPECT_EQ(overview_absences_statement(false).find("SUBSTRING"), std::string::npos);
}

}  // namespace
}  // namespace merido::core
