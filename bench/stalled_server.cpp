// How long the user waits when the server stops answering: from the statement's start to the
// result of the repeated read (stopped backend) or to the report of a write (silent network).
// Runs once per case with the real answer limit, so it takes about a minute.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>

#include "db/session.h"
#include "support/test_db.h"

namespace {

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, Clock::time_point start) {
    state.counters["seconds_to_outcome"] =
        std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StoppedBackendRead(benchmark::State& state) {
    merido::test::TestHooks hooks;
    auto session = merido::test::open_session("bench_stall", hooks);
    for (auto _ : state) {
        session->db_execute("SELECT pg_backend_pid()");
        const auto pid = static_cast<pid_t>(session->fetchone()->integer(0));
        ::kill(pid, SIGSTOP);
        const auto start = Clock::now();
        session->db_execute("SELECT 1");
        report(state, start);
        ::kill(pid, SIGCONT);
    }
}

void BM_SilentNetworkWrite(benchmark::State& state) {
    merido::test::ensure_schema();
    merido::test::TcpProxy proxy(merido::test::test_settings());
    merido::test::TestHooks hooks;
    auto session = merido::test::open_session("bench_stall", hooks, proxy.settings());
    for (auto _ : state) {
        proxy.stall();
        const auto start = Clock::now();
        try {
            session->db_execute("UPDATE users SET color = color WHERE false");
        } catch (const merido::db::StatementNotRun&) {
        }
        report(state, start);
    }
}

BENCHMARK(BM_StoppedBackendRead)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SilentNetworkWrite)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
