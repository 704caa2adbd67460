// db_execute against a bare PQexecParams on the same connection, one-row select.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>

#include "db/session.h"
#include "support/test_db.h"

namespace {

// Every benchmark shares one session. The hooks are constructed first, so as statics they are
// destroyed after the session.
merido::db::Session& session() {
    static merido::test::TestHooks hooks;
    static auto s = merido::test::open_session("bench", hooks);
    return *s;
}

// One text parameter and a constant, so the result is always one row of two columns.
const char* const kQuery = "SELECT $1::text, 42";

void BM_BarePQexecParams(benchmark::State& state) {
    PGconn* conn = session().raw_connection();
    const char* values[] = {"Anna"};
    for (auto _ : state) {
        // Null types and formats send the parameter as text; the last argument asks for a text
        // result.
        PGresult* res = PQexecParams(conn, kQuery, 1, nullptr, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQgetvalue(res, 0, 0));
        PQclear(res);
    }
}

void BM_DbExecute(benchmark::State& state) {
    auto& s = session();
    for (auto _ : state) {
        s.db_execute(kQuery, {std::string("Anna")});
        auto row = s.fetchone();
        benchmark::DoNotOptimize(row);
    }
}

// Both forms in turn within one loop, so that drift of the machine and the server hits both
// alike; reports each form's mean and the overhead ratio.
void BM_Paired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto& s = session();
    PGconn* conn = s.raw_connection();
    const char* values[] = {"Anna"};
    Clock::duration bare{}, wrapped{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        PGresult* res = PQexecParams(conn, kQuery, 1, nullptr, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQgetvalue(res, 0, 0));
        PQclear(res);
        auto t1 = Clock::now();
        s.db_execute(kQuery, {std::string("Anna")});
        auto row = s.fetchone();
        benchmark::DoNotOptimize(row);
        auto t2 = Clock::now();
        bare += t1 - t0;
        wrapped += t2 - t1;
    }
    // Both sums divide by the same iteration count, so each counter is a mean per call.
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["db_execute_us"] =
        std::chrono::duration<double, std::micro>(wrapped).count() / n;
    // Both durations share one tick type, so the raw counts can be divided. For example, 30 µs
    // against 25 µs gives 1.2.
    state.counters["ratio"] = static_cast<double>(wrapped.count()) / static_cast<double>(bare.count());
}

BENCHMARK(BM_BarePQexecParams)->MinTime(2.0);
BENCHMARK(BM_DbExecute)->MinTime(2.0);
BENCHMARK(BM_Paired)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
