// db_execute against a bare PQexecParams on the same connection, one-row select.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include "db/session.h"
#include "support/test_db.h"

namespace {

merido::db::Session& session() {
    static merido::test::TestHooks hooks;
    static auto s = merido::test::open_session("bench", hooks);
    return *s;
}

const char* const kQuery = "SELECT $1::text, 42";

void BM_BarePQexecParams(benchmark::State& state) {
    PGconn* conn = session().raw_connection();
    const char* values[] = {"Anna"};
    for (auto _ : state) {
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

BENCHMARK(BM_BarePQexecParams)->MinTime(2.0);
BENCHMARK(BM_DbExecute)->MinTime(2.0);
BENCHMARK(BM_BarePQexecParams)->MinTime(2.0);
BENCHMARK(BM_DbExecute)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
