// Month and year grids of a company with 1,000 people and 20,000 absences in the year: time of
// the absence statement alone and of the whole build with drawing (the difference is the grid's
// own time), statements per build; and resident memory over 1,000 refresh ticks of an open year
// grid. Needs a display (xvfb-run) and the MERIDO_TEST_DB_* variables.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/absence_manager.h"
#include "support/bench_env.h"
#include "support/statement_counter.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

using merido::test::StatementCounter;

// Reads the second field of /proc/self/statm, the resident pages, and converts it to KiB. For
// example, 25,000 pages × 4,096 bytes / 1,024 gives 100,000 KiB. An unreadable file yields 0.
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// Built once before the benchmarks. Its constructor leaves the year grid on screen, and the
// destructor removes absences, users and then departments by this run's company key.
struct Fixture {
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    std::string company = merido::test::unique_company_key("bench_cal");
    std::unique_ptr<merido::AbsenceManager> app;

    Fixture() {
        merido::test::ensure_schema();
        merido::AppEnvironment env = merido::test::bench_environment(dialogs, company);
        app = std::make_unique<merido::AbsenceManager>(root, env);
        // Ten departments. The colour is i·1234567 mod 2^24 as six hex digits; for i = 1 that is
        // 0x12D687, giving "#12d687".
        app->db_execute(
            "INSERT INTO departments (name, color, company_key) SELECT 'Abteilung ' || i, "
            "'#' || lpad(to_hex(i * 1234567 % 16777216), 6, '0'), $1::text "
            "FROM generate_series(1, 10) AS i",
            {company});
        // User i joins department i % 10 + 1, so each department gets 100 people.
        app->db_execute(
            "INSERT INTO users (username, real_name, role, department, company_key) "
            "SELECT 'u' || i, 'Person ' || i, 'employee', 'Abteilung ' || (i % 10 + 1), $1::text "
            "FROM generate_series(1, 1000) AS i",
            {company});
        // Twenty absences per person, one to four days long, spread over 2025.
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "SELECT u.id, to_char(d, 'DD.MM.YYYY'), to_char(d + (u.id + j) % 4, 'DD.MM.YYYY'), "
            "CASE WHEN j % 5 = 0 THEN 'Homeoffice' ELSE 'Urlaub' END, 'Büro', $1::text "
            "FROM users u, generate_series(0, 19) AS j, "
            "LATERAL (SELECT date '2025-01-01' + ((u.id * 37 + j * 18) % 360)::integer AS d) AS day "
            "WHERE u.company_key = $1",
            {company});
        // LIMIT 1 without ORDER BY, so the signed-in user can be any of the company's people.
        app->db_execute("SELECT id, username FROM users WHERE company_key = $1 LIMIT 1", {company});
        const auto row = app->fetchone();
        merido::CurrentUser user;
        user.id = row->integer(0);
        user.role = "employee";
        user.username = row->text(1);
        app->current_user = user;
        app->current_year = 2025;
        app->current_month = 3;
        app->show_calendar("year", "Büro");
        root.update();
    }
    ~Fixture() {
        app->db_execute("DELETE FROM absences WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM users WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM departments WHERE company_key = $1", {company});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void query(benchmark::State& state, const char* start, const char* end) {
    auto& f = fixture();
    std::size_t rows = 0;
    // Only the absence statement is timed; rows is the size of the last result.
    for (auto _ : state) rows = f.app->get_absences_for_period(start, end, "Büro").size();
    state.counters["rows"] = static_cast<double>(rows);
}

void build(benchmark::State& state, const char* view) {
    auto& f = fixture();
    f.app->current_view = view;
    int statements = 0;
    {
        // Counted once outside the timing: the protocol trace of 20,000 rows costs more than
        // the grid itself.
        StatementCounter counter(f.app->session().raw_connection());
        // One build with the counter, outside the timing.
        f.app->update_calendar_view();
        f.root.update();
        statements = counter.count();
    }
    for (auto _ : state) {
        f.app->update_calendar_view();
        f.root.update();
    }
    state.counters["statements"] = statements;
    // Puts the view back to year for the benchmarks that follow.
    f.app->current_view = "year";
}

void BM_YearQuery(benchmark::State& state) { query(state, "01.01.2025", "31.12.2025"); }
void BM_YearGridBuild(benchmark::State& state) { build(state, "year"); }
void BM_MonthQuery(benchmark::State& state) { query(state, "01.03.2025", "31.03.2025"); }
void BM_MonthGridBuild(benchmark::State& state) { build(state, "month"); }

void BM_YearGridRefreshMemory(benchmark::State& state) {
    auto& f = fixture();
    f.app->current_view = "year";
    f.app->update_calendar_view();
    f.root.update();
    const long before = resident_kib();
    // Live callbacks before the ticks; their change is reported below.
    const auto commands = f.root.live_callbacks();
    // Resident memory after each quarter of the ticks: a leak keeps growing, the allocator's
    // high-water mark levels off.
    long quarters[4] = {};
    for (auto _ : state) {
        const long ticks = state.range(0);
        for (long tick = 1; tick <= ticks; ++tick) {
            f.app->update_calendar_view();
            f.root.update();
            // With 200 ticks the quarter is 50, so memory is recorded at ticks 50, 100, 150 and
            // 200. The `<= 4` test keeps the index at most 3 when ticks is not a multiple of 4:
            // with 10 ticks the quarter is 2, and tick 10 would give index 4.
            if (tick % (ticks / 4) == 0 && tick / (ticks / 4) <= 4)
                quarters[tick / (ticks / 4) - 1] = resident_kib();
        }
    }
    state.counters["rss_before_kib"] = static_cast<double>(before);
    for (int q = 0; q < 4; ++q)
        state.counters["rss_q" + std::to_string(q + 1) + "_kib"] = static_cast<double>(quarters[q]);
    // Positive when more callbacks are alive after the ticks than before.
    state.counters["callback_delta"] =
        static_cast<double>(f.root.live_callbacks()) - static_cast<double>(commands);
}

BENCHMARK(BM_YearQuery)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_YearGridBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MonthQuery)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MonthGridBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
// One iteration each, so range(0) is the number of ticks: 200 and 1,000.
BENCHMARK(BM_YearGridRefreshMemory)->Unit(benchmark::kSecond)->Iterations(1)->Arg(200)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the 20,000-row fixture before the first measurement.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
