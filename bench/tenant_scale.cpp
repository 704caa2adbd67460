// The statements behind sign-in, the entry screen, the calendar grids, the year list, the weekly
// overview and the administration's overview for one company, timed in a database that holds
// only that company and in one that holds it and 500 other companies of the same size. Each
// statement should cost at most 1.5 times as much with the others present.
//
// The two databases live side by side and every statement runs in them by turns, so that what
// else the machine does at the time weighs on both figures alike; one database timed before and
// after the others moved in differed by half from one run to the next on a shared machine.
// Needs the database server named by the MERIDO_TEST_DB_* variables.
//
//   bench_tenant_scale [other companies (500)] [runs per statement and database (31)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/tenant_seed.h"
#include "support/tenant_statements.h"
#include "support/test_db.h"

namespace {

using Clock = std::chrono::steady_clock;
using merido::db::Session;
using merido::test::ScreenStatement;
constexpr double kGoalRatio = 1.5;
const std::string kCompany = "tenant_a";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Sent and read back completely, as the screens do. Returns the number of rows.
std::size_t run(Session& session, const ScreenStatement& statement) {
    session.db_execute(statement.sql, statement.params);
    return session.fetchall().size();
}

struct Database {
    merido::test::ScratchDatabase scratch;
    std::unique_ptr<Session> owner;
    std::unique_ptr<Session> company;  // company A as the program connects
};

// A's rows first in both databases, so they lie alike on disk; then the others, if any.
void fill(Database& db, merido::test::TestHooks& hooks, int others,
          const merido::test::TenantShape& shape) {
    db.owner = merido::test::open_scratch_owner(db.scratch, hooks);
    merido::test::seed_companies(*db.owner, {kCompany}, shape);
    if (others > 0) {
        const auto start = Clock::now();
        merido::test::seed_companies(
            *db.owner, merido::test::numbered_company_keys("tenant_other", others), shape);
        std::printf("seeding %d other companies of %d people and %d absences: %.1f s\n", others,
                    shape.people, shape.absences, ms_since(start) / 1000.0);
    }
    const auto start = Clock::now();
    // As autovacuum would have done by the time anyone works: hint bits set, statistics read.
    db.owner->db_execute("VACUUM ANALYZE");
    std::printf("VACUUM ANALYZE with %d other companies: %.1f s\n", others,
                ms_since(start) / 1000.0);
    db.company = merido::test::open_session(
        kCompany, hooks, merido::test::company_scratch_settings(db.scratch, *db.owner, kCompany));
}

}  // namespace

int main(int argc, char** argv) {
    const int others = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    const merido::test::TenantShape shape;
    merido::test::TestHooks hooks;

    Database alone;
    Database crowded;
    fill(alone, hooks, 0, shape);
    fill(crowded, hooks, others, shape);
    const auto statements = merido::test::screen_statements(*alone.company, kCompany);

    std::printf("\nmedian of %d runs per statement, company of %d people and %d absences\n", runs,
                shape.people, shape.absences);
    std::printf("%-28s %6s %12s %14s %7s\n", "statement", "rows", "alone ms",
                ("+" + std::to_string(others) + " others ms").c_str(), "ratio");
    int status = 0;
    for (const auto& statement : statements) {
        // The first runs only warm the caches.
        std::size_t rows_alone = 0;
        std::size_t rows_crowded = 0;
        for (int i = 0; i < 3; ++i) {
            rows_alone = run(*alone.company, statement);
            rows_crowded = run(*crowded.company, statement);
        }
        std::vector<double> alone_ms;
        std::vector<double> crowded_ms;
        for (int i = 0; i < runs; ++i) {
            auto start = Clock::now();
            run(*alone.company, statement);
            alone_ms.push_back(ms_since(start));
            start = Clock::now();
            run(*crowded.company, statement);
            crowded_ms.push_back(ms_since(start));
        }
        const double ratio = median(crowded_ms) / median(alone_ms);
        const bool over = ratio > kGoalRatio;
        // The others' rows must stay invisible: the same answer with and without them.
        const bool rows_differ = rows_alone != rows_crowded;
        if (over || rows_differ) status = 1;
        std::printf("%-28s %6zu %12.3f %14.3f %6.2fx%s%s\n", statement.name.c_str(), rows_crowded,
                    median(alone_ms), median(crowded_ms), ratio, over ? "  over the goal" : "",
                    rows_differ ? "  rows differ" : "");
    }
    return status;
}
