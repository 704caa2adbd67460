// With many companies in the database, the screens' statements must reach one company's rows
// through indexes: a plan that reads all of users or absences costs more with every company
// that moves in, and reads rows that belong to none of the company's business.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/session.h"
#include "support/tenant_seed.h"
#include "support/tenant_statements.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

// The tables whose rows are the companies' bulk; a whole-table read of them is never right.
const std::set<std::string> kCompanyScaledTables{"users", "absences"};

// Tables read whole by some node of the plan, walked over every level of the plan's JSON.
std::set<std::string> whole_table_reads(Session& session, const test::ScreenStatement& statement) {
    session.db_execute("EXPLAIN (FORMAT JSON) " + statement.sql, statement.params);
    const std::string plan = session.fetchall().at(0).text(0);
    session.db_execute(
        "SELECT DISTINCT node ->> 'Relation Name' FROM jsonb_path_query($1::jsonb, 'strict $.**') "
        "AS node WHERE jsonb_typeof(node) = 'object' AND node ->> 'Node Type' = 'Seq Scan'",
        {plan});
    std::set<std::string> tables;
    for (const Row& row : session.fetchall()) tables.insert(row.text(0));
    return tables;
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
    {
        auto owner = test::open_scratch_owner(scratch, hooks);
        auto keys = test::numbered_company_keys("plans_other", 199);
        keys.insert(keys.begin(), company);
        test::seed_companies(*owner, keys,
                             {.people = 30, .absences = 300, .departments = 4, .manager_keys = 2,
                              .teams_per_key = 2});
        owner->db_execute("ANALYZE");
    }

    auto session = test::open_company_session(scratch, company, hooks);
    for (const auto& statement : test::screen_statements(*session, company)) {
        SCOPED_TRACE(statement.name);
        std::set<std::string> scanned;
        for (const auto& table : whole_table_reads(*session, statement))
            if (kCompanyScaledTables.count(table)) scanned.insert(table);
        EXPECT_TRUE(scanned.empty()) << text_plan(*session, statement);
    }
}

}  // namespace
}  // namespace merido::db
