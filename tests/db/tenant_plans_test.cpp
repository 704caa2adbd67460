// With many companies in the database, the screens' statements must reach one company's rows
// through indexes: a plan that reads a whole table costs more with every company that moves in,
// and reads rows that are none of the company's business. At this size even the small tables
// (departments, teams) are cheaper to reach by index, so no table is exempt.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "db/session.h"
#include "support/tenant_seed.h"
#include "support/tenant_statements.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

// Node type and table of every plan node that reads a table, over all levels of the plan.
std::set<std::pair<std::string, std::string>> table_reads(Session& session,
                                                          const test::ScreenStatement& statement) {
    session.db_execute("EXPLAIN (FORMAT JSON) " + statement.sql, statement.params);
    const std::string plan = session.fetchall().at(0).text(0);
    session.db_execute(
        "SELECT DISTINCT node ->> 'Node Type', node ->> 'Relation Name' "
        "FROM jsonb_path_query($1::jsonb, 'strict $.**') AS node "
        "WHERE jsonb_typeof(node) = 'object' AND node ? 'Relation Name'",
        {plan});
    std::set<std::pair<std::string, std::string>> reads;
    for (const Row& row : session.fetchall()) reads.emplace(row.text(0), row.text(1));
    return reads;
}

std::string text_plan(Session& session, const test::ScreenStatement& statement) {
    session.db_execute("EXPLAIN " + statement.sql, statement.params);
    std::string plan;
    for (const Row& row : session.fetchall()) plan += row.text(0) + "\n";
    return plan;
}

TEST(TenantPlans, ScreenStatementsReachOneCompanyThroughIndexes) {
    test::ScratchDatabase scratch;
    test::TestHooks hooks;
    const std::string company = "plans_a";
    auto owner = test::open_scratch_owner(scratch, hooks);
    auto keys = test::numbered_company_keys("plans_other", 199);
    keys.insert(keys.begin(), company);
    test::seed_companies(
        *owner, keys,
        {.people = 30, .absences = 300, .departments = 4, .manager_keys = 2, .teams_per_key = 2});
    owner->db_execute("ANALYZE");

    auto session = test::open_session(company, hooks,
                                      test::company_scratch_settings(scratch, *owner, company));
    for (const auto& statement : test::screen_statements(*session, company)) {
        SCOPED_TRACE(statement.name);
        const auto reads = table_reads(*session, statement);
        EXPECT_FALSE(reads.empty()) << "the plan walk found no table";
        std::set<std::string> read_whole;
        for (const auto& [node, table] : reads)
            if (node == "Seq Scan") read_whole.insert(table);
        EXPECT_EQ(read_whole, std::set<std::string>{}) << text_plan(*session, statement);
    }
}

}  // namespace
}  // namespace merido::db
