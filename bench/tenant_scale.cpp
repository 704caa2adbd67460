// The statements behind sign-in, the entry screen, the calendar grids, the year list, the weekly
// overview and the administration's overview for one company: timed with that company alone in
// the database, then again after 500 other companies of the same size have moved in. Each
// statement should cost at most 1.5 times as much with the others present.
// Needs the database named by the MERIDO_TEST_DB_* variables; works in a database of its own.
//
//   bench_tenant_scale [other companies (500)] [runs per statement (31)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/tenant_seed.h"
#include "support/tenant_statements.h"
#include "support/test_db.h"

namespace {

using Clock = std::chrono::steady_clock;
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

struct Timing {
    double median_ms = 0;
    std::size_t rows = 0;
};

// Sent and read back completely, as the screens do; the first runs only warm the caches.
std::vector<Timing> time_statements(merido::db::Session& session,
                                    const std::vector<ScreenStatement>& statements, int runs) {
    std::vector<Timing> timings;
    for (const auto& statement : statements) {
        Timing timing;
        for (int i = 0; i < 3; ++i) {
            session.db_execute(statement.sql, statement.params);
            timing.rows = session.fetchall().size();
        }
        std::vector<double> samples;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            session.db_execute(statement.sql, statement.params);
            session.fetchall();
            samples.push_back(ms_since(start));
        }
        timing.median_ms = median(samples);
        timings.push_back(timing);
    }
    return timings;
}

void refresh_statistics(merido::db::Session& owner) {
    const auto start = Clock::now();
    // As autovacuum would have done by the time anyone works: hint bits set, statistics read.
    owner.db_execute("VACUUM ANALYZE");
    std::printf("VACUUM ANALYZE: %.1f s\n", ms_since(start) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int others = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    const merido::test::TenantShape shape;

    merido::test::ScratchDatabase scratch;
    merido::test::TestHooks hooks;
    auto owner = merido::test::open_scratch_owner(scratch, hooks);
    merido::test::seed_companies(*owner, {kCompany}, shape);
    refresh_statistics(*owner);
    const auto company_login = merido::test::company_scratch_settings(scratch, *owner, kCompany);

    auto alone_session = merido::test::open_session(kCompany, hooks, company_login);
    const auto statements = merido::test::screen_statements(*alone_session, kCompany);
    const auto alone = time_statements(*alone_session, statements, runs);
    alone_session.reset();

    auto start = Clock::now();
    merido::test::seed_companies(
        *owner, merido::test::numbered_company_keys("tenant_other", others), shape);
    std::printf("seeding %d other companies of %d people and %d absences: %.1f s\n", others,
                shape.people, shape.absences, ms_since(start) / 1000.0);
    refresh_statistics(*owner);

    auto crowded_session = merido::test::open_session(kCompany, hooks, company_login);
    const auto crowded = time_statements(*crowded_session, statements, runs);

    std::printf("\nmedian of %d runs per statement, company of %d people and %d absences\n", runs,
                shape.people, shape.absences);
    std::printf("%-28s %6s %12s %14s %7s\n", "statement", "rows", "alone ms",
                ("+" + std::to_string(others) + " others ms").c_str(), "ratio");
    int status = 0;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const double ratio = crowded[i].median_ms / alone[i].median_ms;
        const bool over = ratio > kGoalRatio;
        // The others' rows must stay invisible: the same answer before and after they came.
        const bool rows_changed = crowded[i].rows != alone[i].rows;
        if (over || rows_changed) status = 1;
        std::printf("%-28s %6zu %12.3f %14.3f %6.2fx%s%s\n", statements[i].name.c_str(),
                    crowded[i].rows, alone[i].median_ms, crowded[i].median_ms, ratio,
                    over ? "  over the goal" : "", rows_changed ? "  row count changed" : "");
    }
    return status;
}
